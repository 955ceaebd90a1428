// A headless frame of a game in play compared with a committed reference picture: the
// renderer may change how it draws, never what a player sees. Small differences (rounding
// in blending and filtering) pass; a moved, missing or recoloured element does not.
//
// After a change meant to alter the picture, FACEFALL_UPDATE_REFERENCE=1 rewrites the
// reference from the current build; look at it before committing it.
#include "support/game/GameFixture.h"

#include "engine/render/Renderer.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using namespace engine;
using namespace facefall::test;

namespace {

const std::filesystem::path kReference =
    std::filesystem::path(FACEFALL_SOURCE_DIR) / "tests" / "fixtures" / "reference" / "play_field.png";

/// Mean channel difference (0..255) a frame may have from the reference.
constexpr double MAX_MEAN_DIFFERENCE = 1.0;
/// A pixel whose largest channel difference exceeds this counts as changed (0..255).
constexpr int CHANGED_PIXEL_DIFFERENCE = 48;
/// Share of the frame's pixels that may be changed (rounding along edges of turned pieces).
constexpr double MAX_CHANGED_SHARE = 0.002;

ImagePtr LoadRgba(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba ? MakeImage(rgba) : nullptr;
}

const Uint8* Row(const ImagePtr& img, int y) { return static_cast<const Uint8*>(img->pixels) + y * img->pitch; }

} // namespace

TEST(ReferencePicture, APlayFieldLooksAsItDid) {
    GameFixture f;
    for (float x : {300.f, 760.f, 540.f}) {
        f.DropAt(x);
        f.h().RunFor(0.8);
    }
    f.h().RunFor(3.0); // the pile settles and the effects fade
    const ImagePtr frame = f.Frame();
    ASSERT_TRUE(frame);
    if (std::getenv("FACEFALL_UPDATE_REFERENCE")) {
        std::filesystem::create_directories(kReference.parent_path());
        ASSERT_EQ(IMG_SavePNG(frame.get(), kReference.string().c_str()), 0) << IMG_GetError();
        GTEST_SKIP() << "wrote " << kReference;
    }
    const ImagePtr reference = LoadRgba(kReference);
    ASSERT_TRUE(reference) << "no reference picture at " << kReference << " (FACEFALL_UPDATE_REFERENCE=1 makes it)";
    ASSERT_EQ(frame->w, reference->w);
    ASSERT_EQ(frame->h, reference->h);

    double sum = 0;
    long changed = 0;
    for (int y = 0; y < frame->h; ++y) {
        const Uint8 *a = Row(frame, y), *b = Row(reference, y);
        for (int x = 0; x < frame->w; ++x) {
            int most = 0;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(int(a[4 * x + c]) - int(b[4 * x + c]));
                sum += d;
                most = std::max(most, d);
            }
            if (most > CHANGED_PIXEL_DIFFERENCE) ++changed;
        }
    }
    const double pixels = double(frame->w) * frame->h;
    const double mean = sum / (3 * pixels), share = double(changed) / pixels;
    if (mean > MAX_MEAN_DIFFERENCE || share > MAX_CHANGED_SHARE) {
        const auto out = std::filesystem::path(FACEFALL_BINARY_DIR) / "test_output" / "play_field.png";
        std::filesystem::create_directories(out.parent_path());
        IMG_SavePNG(frame.get(), out.string().c_str());
        ADD_FAILURE() << "the frame (kept as " << out << ") differs from " << kReference << ": mean difference " << mean
                      << ", changed pixels " << share * 100 << " %";
    }
}
