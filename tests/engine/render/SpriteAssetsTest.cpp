// A PNG drawn at build time beside an SVG stands in for it at the size the SVG's sidecar
// asks for; the SVG is drawn instead when the PNG has another size or is not a readable PNG.

#include "engine/render/SpriteAssets.h"
#include "engine/assets/AssetFolder.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

using namespace engine;
using facefall::test::AssetFolder;

namespace {

std::string PngBytes(int w, int h, Color c) {
    ImagePtr img = MakeSolidImage(w, h, c);
    const auto file =
        std::filesystem::temp_directory_path() / ("facefall_sprite_assets_test_" + std::to_string(getpid()) + ".png");
    IMG_SavePNG(img.get(), file.string().c_str());
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(file);
    return bytes;
}

/// The RGBA bytes of the sprite's middle pixel.
std::array<uint8_t, 4> Middle(const Sprite& s) {
    const SDL_Surface* img = s.image().get();
    const auto* p = static_cast<const uint8_t*>(img->pixels) + (img->h / 2) * img->pitch + (img->w / 2) * 4;
    return {p[0], p[1], p[2], p[3]};
}

const char* BLUE_SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
                       R"(<rect width="10" height="10" fill="#0000ff"/></svg>)";
const std::array<uint8_t, 4> RED{255, 0, 0, 255}, BLUE{0, 0, 255, 255};

} // namespace

TEST(SpriteAssets, ARasterStandsInForItsSvgOnlyWhenItFits) {
    const std::string red40 = PngBytes(40, 40, {1, 0, 0, 1});
    const struct {
        const char* what;
        std::string png;
        std::array<uint8_t, 4> drawn;
        bool warned; // a warning names the PNG and the SVG drawn instead
    } cases[] = {
        {"a raster of the size asked for", red40, RED, false},
        {"a raster of another size", PngBytes(20, 20, {1, 0, 0, 1}), BLUE, false},
        {"not a PNG", "not a picture at all", BLUE, true},
        {"a cut-off PNG", red40.substr(0, 60), BLUE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AssetFolder folder;
        folder.Write("Images/x.svg", BLUE_SVG);
        folder.Write("Images/x.svg.meta.json", R"({"size": [40, 40], "pivot": [0.5, 0], "pixelsPerUnit": 50})");
        folder.Write("Images/x.png", c.png);
        auto sprite = Resources::Load<Sprite>("Images/x");
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->size(), Vec2(40, 40));
        EXPECT_EQ(sprite->pivot(), Vec2(0.5f, 0)); // the SVG's sidecar holds for its raster too
        EXPECT_EQ(sprite->pixelsPerUnit(), 50);
        EXPECT_EQ(sprite->name, "Images/x");
        EXPECT_EQ(Middle(*sprite), c.drawn);
        const bool warned = std::any_of(folder.log.begin(), folder.log.end(), [](const LogEntry& e) {
            return e.level == LogLevel::Warning && e.message.find("Images/x.png") != std::string::npos &&
                   e.message.find("Images/x.svg") != std::string::npos;
        });
        EXPECT_EQ(warned, c.warned) << folder.Problems();
    }
}

TEST(SpriteAssets, APngOfItsOwnIsNoRaster) {
    // Without an SVG sidecar beside it (or with its own sidecar) a PNG is a picture as it is.
    AssetFolder folder;
    folder.Write("Images/plain.png", PngBytes(20, 10, {1, 0, 0, 1}));
    folder.Write("Images/own.png", PngBytes(20, 10, {1, 0, 0, 1}));
    folder.Write("Images/own.png.meta.json", R"({"pivot": [0, 0]})");
    folder.Write("Images/own.svg", BLUE_SVG);
    folder.Write("Images/own.svg.meta.json", R"({"size": [40, 40]})");
    for (const char* path : {"Images/plain", "Images/own"}) {
        SCOPED_TRACE(path);
        auto sprite = Resources::Load<Sprite>(path);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->size(), Vec2(20, 10));
        EXPECT_EQ(Middle(*sprite), RED);
    }
    EXPECT_EQ(Resources::Load<Sprite>("Images/own")->pivot(), Vec2(0, 0));
    EXPECT_EQ(folder.Count(LogLevel::Warning) + folder.Count(LogLevel::Error), 0) << folder.Problems();
}
