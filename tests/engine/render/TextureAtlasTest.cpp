#include "engine/render/TextureAtlas.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureAtlasSkyline.h"
#include "support/AcceleratedRenderer.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <vector>

using namespace engine;
using facefall::test::AcceleratedWindow;

namespace {

bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

/// Places every rectangle and checks each lies inside the page and clear of the others.
void ExpectApart(const std::vector<SDL_Rect>& placed, int w, int h) {
    for (size_t i = 0; i < placed.size(); ++i) {
        const SDL_Rect& r = placed[i];
        ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h) << "rectangle " << i << " outside";
        for (size_t j = 0; j < i; ++j) ASSERT_FALSE(Overlap(r, placed[j])) << i << " overlaps " << j;
    }
}

} // namespace

TEST(TextureAtlasSkyline, PicturesOfGrowingSizesSitSideBySide) {
    // The pieces' faces at a default window's size, smallest first, as the first frame meets them.
    TextureAtlasSkyline page(512, 512);
    std::vector<SDL_Rect> placed;
    for (int side : {47, 54, 63, 73, 85, 98, 112, 127, 143}) {
        const auto r = page.Insert(side, side);
        ASSERT_TRUE(r);
        placed.push_back(*r);
    }
    ExpectApart(placed, 512, 512);
    int bottom = 0;
    for (const SDL_Rect& r : placed) bottom = std::max(bottom, r.y + r.h);
    EXPECT_LE(bottom, 2 * 143) << "two rows, not one for each size";
}

TEST(TextureAtlasSkyline, RefusesWhatIsLargerThanThePageOrFindsNoRoom) {
    TextureAtlasSkyline page(64, 32);
    EXPECT_FALSE(page.Insert(65, 10));
    EXPECT_FALSE(page.Insert(10, 33));
    EXPECT_FALSE(page.Insert(0, 10));
    std::vector<SDL_Rect> placed;
    while (auto r = page.Insert(16, 16)) placed.push_back(*r);
    EXPECT_EQ(placed.size(), 8u) << "a full page holds exactly its tiles";
    ExpectApart(placed, 64, 32);
    EXPECT_EQ(page.usedTexels(), 64 * 32);
    EXPECT_FALSE(page.Insert(1, 1));
}

TEST(TextureAtlasSkyline, RoomGivenBackIsTakenAgain) {
    TextureAtlasSkyline page(64, 32);
    std::vector<SDL_Rect> placed;
    while (auto r = page.Insert(16, 16)) placed.push_back(*r);
    // A hole under the skyline, then one on it: each takes a rectangle its size again.
    page.Remove(placed[1]);
    EXPECT_FALSE(page.Insert(17, 16));
    const auto again = page.Insert(16, 16);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->x, placed[1].x);
    EXPECT_EQ(again->y, placed[1].y);
    // Two neighbours given back hold a rectangle of both.
    page.Remove(placed[2]);
    page.Remove(placed[3]);
    const auto wide = page.Insert(32, 16);
    ASSERT_TRUE(wide);
    placed[1] = *again;
    placed[2] = *wide;
    placed.erase(placed.begin() + 3);
    ExpectApart(placed, 64, 32);
    // An emptied page holds a rectangle as large as itself.
    for (const SDL_Rect& r : placed) page.Remove(r);
    EXPECT_TRUE(page.empty());
    EXPECT_TRUE(page.Insert(64, 32));
}

TEST(TextureAtlasSkyline, ChurnNeverOverlapsAndLeavesNoRoomLost) {
    // Labels made anew every frame at another size, beside pictures that stay.
    std::mt19937 random(7);
    TextureAtlasSkyline page(256, 128);
    std::vector<SDL_Rect> placed;
    for (int step = 0; step < 3000; ++step) {
        if (!placed.empty() && (random() % 2 || placed.size() > 30)) {
            const size_t k = random() % placed.size();
            page.Remove(placed[k]);
            placed.erase(placed.begin() + long(k));
        } else if (auto r = page.Insert(int(8 + random() % 56), int(6 + random() % 30))) {
            placed.push_back(*r);
        }
        if (step % 100 == 0) ExpectApart(placed, 256, 128);
    }
    ExpectApart(placed, 256, 128);
    for (const SDL_Rect& r : placed) page.Remove(r);
    EXPECT_TRUE(page.empty());
    EXPECT_TRUE(page.Insert(256, 128)) << "all room came back";
}

// The window cases run under Xvfb (tests/engine/render/soft_layer.cmake); skipped without a
// display.
namespace {

/// A picture of one colour but for its first texel, so that it is drawn textured.
ImagePtr Picture(int w, int h, SDL_Color c) {
    ImagePtr p = MakeSolidImage(w, h, {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f});
    static_cast<Uint8*>(p->pixels)[0] ^= 0x40;
    return p;
}

/// The quad from (x, y) w × h.
std::array<Vec2, 4> Quad(float x, float y, float w, float h) {
    return {{{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}}};
}

} // namespace

// Different small pictures drawn one after another go out in one call from one page, as far
// as their blending agrees; a large one keeps its own texture.
TEST(RendererWindow, SmallPicturesShareOnePageAndOneDrawCall) {
    AcceleratedWindow window(300, 200);
    if (!window.available()) GTEST_SKIP() << "no display with an accelerated renderer";
    Renderer* renderer = window.renderer();
    ASSERT_TRUE(renderer);
    const ImagePtr faded = Picture(40, 40, {255, 255, 0, 200}), label = Picture(60, 20, {0, 255, 0, 128});
    const ImagePtr opaque = Picture(40, 40, {255, 0, 0, 255});
    const ImagePtr large = Picture(TextureAtlas::MAX_PICTURE_PX + 1, 8, {0, 0, 255, 128});
    auto drawCalls = [&](const std::vector<ImagePtr>& pictures) {
        renderer->BeginFrame(Color::Black());
        float x = 0;
        for (const ImagePtr& p : pictures) {
            const auto q = Quad(x, 10, float(p->w), float(p->h));
            renderer->DrawQuad(p, q.data(), {0, 0, 1, 1}, Color::White());
            x += 10;
        }
        renderer->Invalidate();
        renderer->EndFrame();
        EXPECT_EQ(renderer->lastSent().batches.size(), size_t(renderer->drawCalls()));
        return renderer->drawCalls();
    };
    EXPECT_EQ(drawCalls({faded, label}), 1);
    EXPECT_EQ(drawCalls({faded, label, opaque}), 2) << "opaque pictures are drawn without blending";
    EXPECT_EQ(drawCalls({faded, large, label}), 3);
    EXPECT_EQ(renderer->textureBytes(),
              4LL * TextureAtlas::PAGE_WIDTH_PX * TextureAtlas::PAGE_HEIGHT_PX + 4LL * large->w * large->h)
        << "one page and the large picture's own texture";
}

// A picture made anew in the room another gave back (a label's next number) is a change of
// the frame, though it is drawn from the same page at the same place; pages do not grow
// with pictures made and let go frame after frame.
TEST(RendererWindow, APictureInTheRoomOfOneGoneIsDrawnAgain) {
    AcceleratedWindow window(300, 200);
    if (!window.available()) GTEST_SKIP() << "no display with an accelerated renderer";
    Renderer* renderer = window.renderer();
    ASSERT_TRUE(renderer);
    const auto q = Quad(20, 20, 60, 20);
    auto frame = [&](const ImagePtr& label) {
        renderer->BeginFrame(Color::Black());
        renderer->DrawQuad(label, q.data(), {0, 0, 1, 1}, Color::White());
        return renderer->EndFrame();
    };
    ImagePtr label = Picture(60, 20, {0, 255, 0, 128});
    ASSERT_TRUE(frame(label));
    const std::vector<SDL_Vertex> before = renderer->lastSent().vertices;
    EXPECT_FALSE(frame(label)) << "the same frame is not sent again";
    label = Picture(60, 20, {255, 0, 0, 128});
    EXPECT_TRUE(frame(label)) << "the new picture is drawn, not the texels the page held before";
    ASSERT_EQ(renderer->lastSent().vertices.size(), before.size());
    EXPECT_EQ(renderer->lastSent().vertices[0].tex_coord.x, before[0].tex_coord.x) << "in the same room";
    const long long bytes = renderer->textureBytes();
    for (int i = 0; i < 300; ++i) {
        label = Picture(60 + i % 50, 20 + i % 7, {0, 255, 0, 128});
        frame(label);
    }
    EXPECT_EQ(renderer->textureBytes(), bytes) << "no page more";
}

// A picture's neighbour in its page never shows at its edges, however much it is enlarged
// or turned: linear filtering there reads the picture's own edge, repeated around it.
TEST(RendererWindow, NeighboursInAPageDoNotBleedIntoAPictureEdges) {
    constexpr int W = 400, H = 400;
    AcceleratedWindow window(W, H);
    if (!window.available()) GTEST_SKIP() << "no display with an accelerated renderer";
    Renderer* renderer = window.renderer();
    ASSERT_TRUE(renderer);
    // Small pictures side by side in the page: red between greens.
    const ImagePtr left = Picture(6, 6, {0, 255, 0, 255}), red = Picture(6, 6, {255, 0, 0, 255}),
                   right = Picture(6, 6, {0, 255, 0, 255});
    renderer->BeginCapture();
    renderer->BeginFrame(Color::Black());
    const auto tiny = Quad(0, 0, 4, 4);
    renderer->DrawQuad(left, tiny.data(), {0, 0, 1, 1}, Color::White());
    const Vec2 turned[4] = {{200, 10}, {10, 200}, {200, 390}, {390, 200}};
    renderer->DrawQuad(red, turned, {0, 0, 1, 1}, Color::White());
    renderer->DrawQuad(right, tiny.data(), {0, 0, 1, 1}, Color::White());
    renderer->EndFrame();
    ImagePtr pixels = renderer->ReadPixels();
    renderer->EndCapture();
    ASSERT_TRUE(pixels);
    int green = 0, redPixels = 0;
    for (int y = 10; y < H - 10; ++y)
        for (int x = 10; x < W - 10; ++x) {
            const Uint8* p =
                static_cast<const Uint8*>(pixels->pixels) + size_t(y) * size_t(pixels->pitch) + size_t(x) * 4;
            redPixels += p[0] > 0;
            green = std::max(green, int(p[1]));
        }
    EXPECT_GT(redPixels, 300 * 300 / 2) << "the red picture is drawn";
    EXPECT_EQ(green, 0) << "no green from its neighbours";
}
