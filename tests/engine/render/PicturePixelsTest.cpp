// A picture of the asset folder lets go of its pixels once the renderer has made what it
// draws from them, and is decoded again when a later frame needs more: drawn at half its
// size, only the half-size texture is made; drawn at full size afterwards, it looks as it
// should; a picture that cannot be decoded again says so once and is not drawn. A large
// picture loaded for a window that shows it at half size keeps only its half-size copy.

#include "engine/assets/AssetFolder.h"
#include "engine/render/ImagePixels.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAssets.h"
#include "support/Pixels.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

using namespace engine;
using facefall::test::AssetFolder;
using facefall::test::PixelAt;
using facefall::test::Rgb;

namespace {

constexpr int SIDE = 64;

/// A SIDE × SIDE PNG, red on the left half and blue on the right (w × h when given).
std::string SplitPng(int w = SIDE, int h = SIDE) {
    ImagePtr img = MakeSolidImage(w, h, {1, 0, 0, 1});
    const SDL_Rect right{w / 2, 0, w - w / 2, h};
    SDL_FillRect(img.get(), &right, SDL_MapRGBA(img->format, 0, 0, 255, 255));
    const auto file =
        std::filesystem::temp_directory_path() / ("facefall_picture_pixels_test_" + std::to_string(getpid()) + ".png");
    IMG_SavePNG(img.get(), file.string().c_str());
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(file);
    return bytes;
}

/// Records and sends one frame drawing `image` as a square of `side` framebuffer pixels
/// with its lower-left corner at the origin.
void DrawFrame(Renderer& r, const ImagePtr& image, float side) {
    r.BeginFrame({0, 0, 0, 1});
    const Vec2 corners[4] = {{0, 0}, {0, side}, {side, side}, {side, 0}};
    r.DrawQuad(image, corners, {0, 0, 1, 1}, {1, 1, 1, 1});
    r.EndFrame();
}

bool IsRed(Rgb c) { return c.r > 200 && c.g < 50 && c.b < 50; }
bool IsBlue(Rgb c) { return c.b > 200 && c.r < 50 && c.g < 50; }

} // namespace

TEST(PicturePixels, APictureKeepsOnlyTheTexturesItIsDrawnFromAndIsDecodedAgainWhenNeeded) {
    AssetFolder folder;
    folder.Write("Images/split.png", SplitPng());
    auto sprite = Resources::Load<Sprite>("Images/split");
    ASSERT_TRUE(sprite);
    const ImagePtr& image = sprite->image();
    auto renderer = Renderer::CreateSoftware(2 * SIDE, 2 * SIDE);
    ASSERT_TRUE(renderer);

    // At half its size it is drawn from the half-size copy: no full-size texture, and its
    // own pixels go with the frame.
    DrawFrame(*renderer, image, SIDE / 2.f);
    EXPECT_EQ(renderer->textureBytes(), 4LL * (SIDE / 2) * (SIDE / 2));
    EXPECT_EQ(image->pixels, nullptr);
    EXPECT_EQ(image->w, SIDE) << "the size stays for sprites and layout";

    // At full size its pixels are decoded again for the full-size texture, and go again.
    DrawFrame(*renderer, image, SIDE);
    EXPECT_EQ(renderer->textureBytes(), 4LL * (SIDE / 2) * (SIDE / 2) + 4LL * SIDE * SIDE);
    EXPECT_EQ(image->pixels, nullptr);
    ImagePtr frame = renderer->ReadPixels();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(IsRed(PixelAt(frame.get(), SIDE / 4, SIDE / 2)));
    EXPECT_TRUE(IsBlue(PixelAt(frame.get(), SIDE * 3 / 4, SIDE / 2)));
    EXPECT_EQ(folder.Count(LogLevel::Error) + folder.Count(LogLevel::Warning), 0) << folder.Problems();
}

TEST(PicturePixels, APictureThatCannotBeDecodedAgainSaysSoOnceAndIsNotDrawn) {
    const struct {
        const char* what;
        bool remove;
        std::string png;
        const char* said;
    } cases[] = {
        {"its file is gone", true, "", "cannot be had again"},
        {"its file has another size now", false, SplitPng(SIDE / 2, SIDE / 2), "decodes as 32x32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AssetFolder folder;
        folder.Write("Images/split.png", SplitPng());
        auto sprite = Resources::Load<Sprite>("Images/split");
        ASSERT_TRUE(sprite);
        auto renderer = Renderer::CreateSoftware(2 * SIDE, 2 * SIDE);
        ASSERT_TRUE(renderer);
        DrawFrame(*renderer, sprite->image(), SIDE / 2.f);
        ASSERT_EQ(sprite->image()->pixels, nullptr);
        if (c.remove)
            std::filesystem::remove(folder.Dir() / "Images/split.png");
        else
            folder.Write("Images/split.png", c.png);
        for (int i = 0; i < 3; ++i) DrawFrame(*renderer, sprite->image(), SIDE); // the full size needs its pixels
        EXPECT_EQ(folder.Count(LogLevel::Error), 1) << folder.Problems();
        EXPECT_NE(folder.Problems().find("Images/split.png"), std::string::npos) << folder.Problems();
        EXPECT_NE(folder.Problems().find(c.said), std::string::npos) << folder.Problems();
        ImagePtr frame = renderer->ReadPixels();
        ASSERT_TRUE(frame);
        const Rgb drawn = PixelAt(frame.get(), SIDE / 4, SIDE / 2);
        EXPECT_TRUE(drawn.r < 20 && drawn.g < 20 && drawn.b < 20) << "nothing drawn over the clear colour";
        // What was drawn from it before still is.
        DrawFrame(*renderer, sprite->image(), SIDE / 2.f);
        frame = renderer->ReadPixels();
        EXPECT_TRUE(IsRed(PixelAt(frame.get(), SIDE / 8, SIDE / 4)));
    }
}

TEST(PicturePixels, ALargePictureForAWindowShowingItAtHalfSizeKeepsOnlyItsHalfSizeCopy) {
    AssetFolder folder;
    const int w = 1024, h = int(LARGE_PICTURE_PIXELS / w); // just large enough
    folder.Write("Images/large.png", SplitPng(w, h));
    folder.Write("Images/small.png", SplitPng(w, h - 1));
    SetPictureOutputScale(0.5f);
    auto large = Resources::Load<Sprite>("Images/large");
    auto small = Resources::Load<Sprite>("Images/small");
    SetPictureOutputScale(1);
    ASSERT_TRUE(large && small);
    EXPECT_EQ(large->image()->pixels, nullptr) << "only the half-size copy is kept";
    EXPECT_NE(small->image()->pixels, nullptr);
    // Drawn at half size from that copy: nothing is decoded again (the file is gone).
    std::filesystem::remove(folder.Dir() / "Images/large.png");
    auto renderer = Renderer::CreateSoftware(w, h);
    ASSERT_TRUE(renderer);
    renderer->BeginFrame({0, 0, 0, 1});
    const Vec2 corners[4] = {{0, 0}, {0, h / 2.f}, {w / 2.f, h / 2.f}, {w / 2.f, 0}};
    renderer->DrawQuad(large->image(), corners, {0, 0, 1, 1}, {1, 1, 1, 1});
    renderer->EndFrame();
    EXPECT_EQ(renderer->textureBytes(), 4LL * (w / 2) * (h / 2));
    ImagePtr frame = renderer->ReadPixels();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(IsRed(PixelAt(frame.get(), w / 8, h / 4)));
    EXPECT_TRUE(IsBlue(PixelAt(frame.get(), w * 3 / 8, h / 4)));
    EXPECT_EQ(folder.Count(LogLevel::Error) + folder.Count(LogLevel::Warning), 0) << folder.Problems();
}

TEST(PicturePixels, OnlyPicturesThatCanBeDecodedAgainLetGoOfTheirPixels) {
    ImagePtr solid = MakeSolidImage(8, 8, {1, 0, 0, 1});
    EXPECT_FALSE(ReleasePixels(solid));
    EXPECT_NE(solid->pixels, nullptr);
    int decoded = 0;
    ImagePtr again = MakeReloadableImage(
        SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32),
        [&decoded] {
            ++decoded;
            return MakeSolidImage(8, 8, {0, 1, 0, 1});
        },
        "green");
    ASSERT_TRUE(ReleasePixels(again));
    EXPECT_EQ(again->pixels, nullptr);
    EXPECT_FALSE(ReleasePixels(again)) << "nothing left to let go";
    ASSERT_TRUE(RestorePixels(again));
    ASSERT_TRUE(RestorePixels(again));
    EXPECT_EQ(decoded, 1);
    EXPECT_EQ(PixelAt(again.get(), 7, 7).g, 255);
}
