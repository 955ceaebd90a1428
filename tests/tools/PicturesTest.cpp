// Every picture of the built asset folder rasterises at its sidecar size to something
// visible, its 9-slice border fits inside it, the PNG the build drew from it holds exactly
// those pixels, and the paths the game names are there.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace facefall::test {
namespace {

namespace fs = std::filesystem;
const fs::path ASSETS = FACEFALL_BINARY_DIR "/assets";

// The SVGs drive the check: a PNG without an SVG beside it goes unnoticed. Hard preconditions use
// ASSERT and end the whole test, the rest use EXPECT so that one bad picture doesn't hide the
// others.
TEST(Pictures, EveryPictureRendersAtItsSidecarSize) {
    int checked = 0;
    for (const auto& e : fs::recursive_directory_iterator(ASSETS / "Images")) {
        if (e.path().extension() != ".svg") continue;
        const std::string name = fs::relative(e.path(), ASSETS).generic_string();
        SCOPED_TRACE(name);
        std::ifstream in(e.path().string() + ".meta.json");
        const auto meta = nlohmann::json::parse(in, nullptr, false);
        // With exceptions off, a missing or malformed file parses to a discarded value, which must
        // be ruled out before it is indexed.
        ASSERT_TRUE(!meta.is_discarded() && meta.contains("size")) << "no readable sidecar";
        const int w = meta["size"][0].get<int>(), h = meta["size"][1].get<int>();
        if (meta.contains("border")) {
            const auto b = meta["border"].get<std::vector<int>>(); // left, bottom, right, top
            ASSERT_EQ(b.size(), 4u);
            // Strictly less, so at least one pixel is left to stretch: borders of 40 and 40 fail
            // at width 80 and pass at 81.
            EXPECT_LT(b[0] + b[2], w);
            EXPECT_LT(b[1] + b[3], h);
        }
        SDL_RWops* rw = SDL_RWFromFile(e.path().string().c_str(), "rb");
        ASSERT_NE(rw, nullptr);
        SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
        ASSERT_NE(raw, nullptr) << IMG_GetError();
        // RGBA32 fixes the byte order as R, G, B, A on any platform, so byte 3 is alpha and the
        // rows can be compared with the PNG's.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        EXPECT_EQ(s->w, w);
        EXPECT_EQ(s->h, h);
        long visible = 0;
        for (int y = 0; y < s->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x) visible += row[4 * x + 3] > 32;
        }
        // At least a fiftieth must show: a 100 by 100 picture needs more than 200 pixels with
        // alpha above 32.
        EXPECT_GT(visible, long(w) * h / 50) << "almost nothing drawn";
        // The game decodes the PNG in place of drawing the SVG: the two must not differ.
        fs::path raster = e.path();
        raster.replace_extension(".png");
        SDL_Surface* png = IMG_Load(raster.string().c_str());
        EXPECT_NE(png, nullptr) << "no PNG drawn at the sidecar size: " << IMG_GetError();
        if (png) {
            SDL_Surface* p = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(png);
            // The sizes must match before the comparison, which reads w * 4 bytes from each of h
            // rows and would run past a smaller PNG.
            ASSERT_EQ(p->w, w);
            ASSERT_EQ(p->h, h);
            long differing = 0;
            // Rows are compared one at a time because the two surfaces may have different pitches.
            // The count is of rows, so three wrong pixels in one row add 1.
            for (int y = 0; y < h; ++y)
                differing += std::memcmp(static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                                         static_cast<const uint8_t*>(p->pixels) + y * p->pitch, size_t(w) * 4) != 0;
            EXPECT_EQ(differing, 0) << "rows of the PNG differ from the SVG's";
            SDL_FreeSurface(p);
        }
        SDL_FreeSurface(s);
        ++checked;
    }
    // The 21 level faces alone are not enough, and an empty folder can't pass unnoticed.
    EXPECT_GT(checked, 21);
}

TEST(Pictures, ThePathsTheGameLoadsExist) {
    std::vector<std::string> paths = {
        "Images/Icons/heart_icon",   "Images/Icons/heart_2_icon", "Images/Buttons/heart_btn",
        "Images/Buttons/boom_btn",   "Images/Effects/boom_key_1", "Images/Effects/boom_key_2",
        "Images/Effects/boom_key_3",
    };
    for (int n = 1; n <= 21; ++n) paths.push_back("Images/Emojis/emoji_" + std::to_string(n));
    // The listed paths carry no extension, so it is added here.
    for (const auto& p : paths) EXPECT_TRUE(fs::is_regular_file(ASSETS / (p + ".svg"))) << p;
}

} // namespace
} // namespace facefall::test
