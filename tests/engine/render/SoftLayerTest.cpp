#include "engine/render/SoftLayer.h"
#include "engine/render/Renderer.h"
#include "support/AcceleratedRenderer.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>

using namespace engine;
using facefall::test::AcceleratedWindow;

namespace {

void Put(SDL_Surface& s, int x, int y, SDL_Color c) {
    Uint8* p = static_cast<Uint8*>(s.pixels) + size_t(y) * size_t(s.pitch) + size_t(x) * 4;
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

/// An n × n white puff whose alpha falls off smoothly from the centre (as the smoke's), or
/// a disc with a hard edge.
ImagePtr Puff(int n, bool hard = false) {
    ImagePtr img = MakeSolidImage(n, n, Color::Clear());
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = hard ? (r <= 0.8f ? 1.f : 0.f) : std::clamp(1 - r, 0.f, 1.f) * 0.85f;
            Put(*img, x, y, {255, 255, 255, Uint8(std::lround(a * 255))});
        }
    return img;
}

bool Covers(const SDL_Rect& r, float x0, float y0, float x1, float y1) {
    return float(r.x) <= x0 && float(r.y) <= y0 && float(r.x + r.w) >= x1 && float(r.y + r.h) >= y1;
}

} // namespace

TEST(SoftLayer, StepIsTheSharpestNeighbourDifferenceInTheRegion) {
    ImagePtr smooth = Puff(64);
    EXPECT_LE(SoftStep(*smooth, {0, 0, 64, 64}), 8);
    ImagePtr hard = Puff(64, true);
    EXPECT_EQ(SoftStep(*hard, {0, 0, 64, 64}), 255);
    EXPECT_EQ(SoftStep(*hard, {28, 28, 8, 8}), 0) << "the edge lies outside the region";
    // A colour change under full transparency shows nowhere.
    ImagePtr clear = MakeSolidImage(4, 1, Color::Clear());
    Put(*clear, 1, 0, {255, 0, 0, 0});
    EXPECT_EQ(SoftStep(*clear, {0, 0, 4, 1}), 0);
}

TEST(SoftLayer, RectanglesHoldTheirDrawsWithEvenCornersAndMergeWhereTheyTouch) {
    const SDL_Rect output{0, 0, 540, 960};
    // Two overlapping puffs and one far away.
    const std::vector<SDL_FRect> draws{{101.5f, 200.2f, 40, 40}, {120, 230, 50, 31.3f}, {400, 700, 20, 20}};
    const std::vector<SDL_Rect> rects = SoftRects(draws, output);
    ASSERT_EQ(rects.size(), 2u);
    for (const SDL_Rect& r : rects) {
        EXPECT_EQ(r.x % 2, 0);
        EXPECT_EQ(r.y % 2, 0);
        EXPECT_EQ(r.w % 2, 0);
        EXPECT_EQ(r.h % 2, 0);
    }
    // Each holds its draws with room for the filtering around them.
    EXPECT_TRUE(Covers(rects[0], 101.5f - 3, 200.2f - 3, 170 + 3, 261.3f + 3));
    EXPECT_TRUE(Covers(rects[1], 400 - 3, 700 - 3, 420 + 3, 720 + 3));
    EXPECT_FALSE(SDL_HasIntersection(&rects[0], &rects[1]));

    // Inside a clip only what the clip's pixels can see is composed.
    const SDL_Rect clip{110, 210, 20, 20};
    const std::vector<SDL_Rect> clipped = SoftRects(draws, clip);
    ASSERT_EQ(clipped.size(), 1u);
    EXPECT_TRUE(Covers(clipped[0], 110 - 3, 210 - 3, 130 + 3, 230 + 3));
    EXPECT_LE(clipped[0].w, 20 + 2 * 6);

    // Scattered draws beyond the limit become one rectangle.
    std::vector<SDL_FRect> many;
    many.reserve(MAX_SOFT_RECTS + 1);
    for (int i = 0; i < MAX_SOFT_RECTS + 1; ++i) many.push_back({float(i * 50), float(i * 90), 10, 10});
    const std::vector<SDL_Rect> merged = SoftRects(many, output);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_TRUE(Covers(merged[0], 0, 0, float(MAX_SOFT_RECTS * 50 + 10), float(MAX_SOFT_RECTS * 90 + 10)));
}

// Soft quads drawn through the half-resolution picture against the same quads drawn
// directly, in a hidden window on the accelerated renderer; skipped without a display
// (tests/engine/render/soft_layer.cmake runs it under Xvfb).
TEST(SoftLayerWindow, PuffsLookAsWhenDrawnDirectlyAndHardPicturesStayDirect) {
    constexpr int W = 270, H = 480;
    AcceleratedWindow window(W, H);
    if (!window.available()) GTEST_SKIP() << "no display with an accelerated renderer";
    Renderer* renderer = window.renderer();
    ASSERT_TRUE(renderer);
    const ImagePtr puff = Puff(128), hard = Puff(32, true);
    auto frame = [&](bool soft) {
        renderer->BeginCapture();
        renderer->BeginFrame({0.9f, 0.8f, 0.6f, 1});
        for (int i = 0; i < 40; ++i) {
            const float size = 60 + float(i % 7) * 15, x = 60 + float(i * 37 % 140), y = 120 + float(i * 53 % 240);
            const Vec2 corners[4] = {{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}};
            const Color c{1, 0.5f + float(i % 3) * 0.2f, 0.3f, 0.15f + float(i % 5) * 0.1f};
            if (soft)
                renderer->DrawSoftQuad(puff, corners, {0, 0, 1, 1}, c);
            else
                renderer->DrawQuad(puff, corners, {0, 0, 1, 1}, c);
        }
        const Vec2 spark[4] = {{40, 40}, {40, 70}, {70, 70}, {70, 40}};
        renderer->DrawSoftQuad(hard, spark, {0, 0, 1, 1}, Color::White());
        renderer->EndFrame();
        const RecordedFrame sent = renderer->lastSent();
        ImagePtr pixels = renderer->ReadPixels();
        renderer->EndCapture();
        return std::make_pair(sent, pixels);
    };
    const auto [direct, directPixels] = frame(false);
    const auto [soft, softPixels] = frame(true);
    ASSERT_TRUE(directPixels && softPixels);
    EXPECT_TRUE(std::any_of(soft.batches.begin(), soft.batches.end(), [](auto& b) { return b.soft; }));
    EXPECT_FALSE(soft.batches.back().soft) << "a picture with a hard edge is drawn directly";
    int most = 0;
    double sum = 0;
    for (int y = 0; y < H; ++y) {
        const Uint8* a = static_cast<const Uint8*>(directPixels->pixels) + size_t(y) * size_t(directPixels->pitch);
        const Uint8* b = static_cast<const Uint8*>(softPixels->pixels) + size_t(y) * size_t(softPixels->pitch);
        for (int k = 0; k < W * 4; ++k) {
            if (k % 4 == 3) continue;
            const int d = std::abs(int(a[k]) - int(b[k]));
            most = std::max(most, d);
            sum += d;
        }
    }
    EXPECT_LE(most, 12) << "no pixel far off";
    EXPECT_LT(sum / (W * H * 3), 0.5) << "on average within half a step";
}

// A small quad drawn right after a larger one of the same picture keeps its finer copy, so
// both go out in one batch; a large one takes the smaller copy it needs.
TEST(RendererWindow, SmallPiecesOfAPictureShareTheCopyDrawnJustBefore) {
    AcceleratedWindow window(400, 400);
    if (!window.available()) GTEST_SKIP() << "no display with an accelerated renderer";
    Renderer* renderer = window.renderer();
    ASSERT_TRUE(renderer);
    const ImagePtr picture = Puff(256, true);
    auto batches = [&](float second) {
        renderer->BeginFrame(Color::Black());
        const Vec2 edge[4] = {{0, 0}, {0, 200}, {200, 200}, {200, 0}}; // 1.28 texels a pixel: the picture
        renderer->DrawQuad(picture, edge, {0, 0, 1, 1}, Color::White());
        // Half the picture's texels: more than 1.75 a pixel, drawn from the half-size copy
        // unless it keeps the picture's.
        const Vec2 corner[4] = {{200, 200}, {200, 200 + second}, {200 + second, 200 + second}, {200 + second, 200}};
        renderer->DrawQuad(picture, corner, {0, 0, 0.5f, 0.5f}, Color::White());
        renderer->Invalidate();
        renderer->EndFrame();
        return renderer->lastSent().batches.size();
    };
    EXPECT_EQ(batches(40), 1u);
    EXPECT_EQ(batches(70), 2u) << "70 x 70 pixels take the half-size copy";
}

namespace {

/// A w × h picture of unrelated opaque texels: any mix of neighbours shows.
ImagePtr Noise(int w, int h) {
    ImagePtr img = MakeSolidImage(w, h, Color::Clear());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Put(*img, x, y, {Uint8(x * 73 + y * 151), Uint8(x * 29 + y * 97), Uint8((x ^ y) * 41), 255});
    return img;
}

bool SameTexel(const SDL_Surface& frame, int x, int y, const SDL_Surface& picture, int u, int v) {
    const Uint8* a = static_cast<const Uint8*>(frame.pixels) + size_t(y) * size_t(frame.pitch) + size_t(x) * 4;
    const Uint8* b = static_cast<const Uint8*>(picture.pixels) + size_t(v) * size_t(picture.pitch) + size_t(u) * 4;
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

} // namespace

// A quad that shows its picture texel for pixel at whole-pixel offsets is sampled nearest and
// shows exactly the picture's texels, which is what filtering gives there; a turned or scaled
// quad, or one half a pixel off, is still filtered. A texture drawn both ways in one frame
// keeps the right sampling for each draw. A quad stretched one way only keeps its texels
// one for one the other way. A small one beside filtered draws of its texture is filtered.
TEST(RendererWindow, QuadsShownTexelForPixelAreSampledNearestAndShowTheirTexels) {
    constexpr int W = 640, H = 640, N = 120; // N × N is above NEAREST_MIN_PX
    AcceleratedWindow window(W, H);
    if (!window.available()) GTEST_SKIP() << "no display with an accelerated renderer";
    Renderer* renderer = window.renderer();
    ASSERT_TRUE(renderer);
    const ImagePtr picture = Noise(N, N);
    auto quad = [](float x, float y, float w, float h) {
        return std::array<Vec2, 4>{Vec2{x, y}, Vec2{x, y + h}, Vec2{x + w, y + h}, Vec2{x + w, y}};
    };
    auto turned = [](float cx, float cy, float half, float degrees) {
        const float c = std::cos(degrees * 3.14159265f / 180) * half, s = std::sin(degrees * 3.14159265f / 180) * half;
        return std::array<Vec2, 4>{Vec2{cx - c + s, cy - s - c}, Vec2{cx - c - s, cy - s + c},
                                   Vec2{cx + c - s, cy + s + c}, Vec2{cx + c + s, cy + s - c}};
    };
    struct Case {
        const char* what;
        std::array<Vec2, 4> corners;
        Rect uv;
        bool nearest;
    };
    const Case cases[] = {
        {"texel for pixel", quad(30, 450, N, N), {0, 0, 1, 1}, true},
        {"a part of it, texel for pixel", quad(180, 450, N / 2, N / 2), {0.25f, 0.5f, 0.5f, 0.5f}, true},
        {"scaled", quad(330, 450, N * 1.5f, N * 1.5f), {0, 0, 1, 1}, false},
        {"half a pixel off", quad(30.5f, 270, N, N), {0, 0, 1, 1}, false},
        {"turned", turned(270, 210, N / 2.f, 30), {0, 0, 1, 1}, false},
        {"texel for pixel again", quad(450, 60, N, N), {0, 0, 1, 1}, true},
    };
    auto frame = [&](bool filteredOnly) {
        renderer->BeginCapture();
        renderer->BeginFrame(Color::Black());
        for (const Case& c : cases)
            if (!filteredOnly || !c.nearest) renderer->DrawQuad(picture, c.corners.data(), c.uv, Color::White());
        renderer->EndFrame();
        const RecordedFrame sent = renderer->lastSent();
        ImagePtr pixels = renderer->ReadPixels();
        renderer->EndCapture();
        return std::make_pair(sent, pixels);
    };
    const auto [sent, pixels] = frame(false);
    const auto [filteredSent, filtered] = frame(true);
    ASSERT_TRUE(pixels && filtered);
    ASSERT_EQ(sent.draws.size(), std::size(cases));
    EXPECT_EQ(sent.batches.size(), 3u) << "each change of sampling starts a batch";
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int first = sent.draws[i].firstIndex;
        auto batch = std::find_if(sent.batches.begin(), sent.batches.end(), [&](const RecordedFrame::Batch& b) {
            return b.firstIndex <= first && first < b.firstIndex + b.indexCount;
        });
        ASSERT_NE(batch, sent.batches.end());
        EXPECT_EQ(batch->nearest, cases[i].nearest) << cases[i].what;
    }
    // Rows from the top: a quad at y from the bottom, N high, starts at H - y - N.
    // Named for the lambda, which cannot capture a structured binding (before clang 16).
    const ImagePtr& shown = pixels;
    auto wrongTexels = [&](int x0, int top, int u0, int v0, int n) {
        int wrong = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) wrong += !SameTexel(*shown, x0 + x, top + y, *picture, u0 + x, v0 + y);
        return wrong;
    };
    EXPECT_EQ(wrongTexels(30, H - 570, 0, 0, N), 0) << "texel for pixel shows the picture's texels";
    EXPECT_EQ(wrongTexels(180, H - 510, N / 4, N / 2, N / 2), 0);
    EXPECT_EQ(wrongTexels(450, H - 180, 0, 0, N), 0) << "after filtered draws of the same texture";
    EXPECT_GT(wrongTexels(30, H - 390, 0, 0, N), N * N / 2) << "half a pixel off mixes neighbouring texels";
    // The filtered draws look as when no draw of the frame is sampled nearest.
    auto inNearest = [&](int x, int y) {
        for (const Case& c : cases) {
            const SDL_FPoint tl{c.corners[1].x, float(H) - c.corners[1].y},
                br{c.corners[3].x, float(H) - c.corners[3].y};
            if (c.nearest && float(x) >= tl.x && float(x) < br.x && float(y) >= tl.y && float(y) < br.y) return true;
        }
        return false;
    };
    int differ = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (!inNearest(x, y)) differ += !SameTexel(*pixels, x, y, *filtered, x, y);
    EXPECT_EQ(differ, 0) << "the filtered draws before the last are filtered too";

    // Stretched one way only (a nine-slice's edge beside its corner), the other way it
    // still shows its texels one for one: its columns line up with the corner's.
    ImagePtr columns = MakeSolidImage(N, 4, Color::Clear());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < N; ++x) Put(*columns, x, y, {Uint8(x * 97), Uint8(x * 57), Uint8(x * 13), 255});
    renderer->BeginCapture();
    renderer->BeginFrame(Color::Black());
    const std::array<Vec2, 4> edge = quad(20, 20, N, 3 * N);
    renderer->DrawQuad(columns, edge.data(), {0, 0, 1, 1}, Color::White());
    renderer->EndFrame();
    ImagePtr stretched = renderer->ReadPixels();
    renderer->EndCapture();
    ASSERT_TRUE(stretched);
    EXPECT_FALSE(renderer->lastSent().batches[0].nearest);
    int wrongColumns = 0;
    for (int y = 0; y < 3 * N; ++y)
        for (int x = 0; x < N; ++x) wrongColumns += !SameTexel(*stretched, 20 + x, H - 20 - 3 * N + y, *columns, x, 0);
    EXPECT_EQ(wrongColumns, 0);

    // A small quad shown texel for pixel beside filtered ones of the same texture joins
    // their batch, filtered: an extra call would cost more than it saves, and at texel
    // centres filtering shows the same texels.
    renderer->BeginCapture();
    renderer->BeginFrame(Color::Black());
    const std::array<Vec2, 4> small = quad(20, 20, N / 4, N / 4), scaled = quad(100, 20, N / 2, N / 3);
    renderer->DrawQuad(picture, small.data(), {0, 0, 0.25f, 0.25f}, Color::White());
    renderer->DrawQuad(picture, scaled.data(), {0, 0, 1, 1}, Color::White());
    renderer->EndFrame();
    ImagePtr joined = renderer->ReadPixels();
    renderer->EndCapture();
    ASSERT_TRUE(joined);
    ASSERT_EQ(renderer->lastSent().batches.size(), 1u);
    EXPECT_FALSE(renderer->lastSent().batches[0].nearest);
    int wrongSmall = 0;
    for (int y = 0; y < N / 4; ++y)
        for (int x = 0; x < N / 4; ++x) wrongSmall += !SameTexel(*joined, 20 + x, H - 20 - N / 4 + y, *picture, x, y);
    EXPECT_EQ(wrongSmall, 0);
}

// A picture with transparent corners is filled through its eight-sided outline only where
// the pixels that leaves out outweigh its four extra triangles: a large disc, not a small one
// or one drawn at half resolution.
TEST(RendererWindow, TheOutlineIsDrawnOnlyWhereItLeavesOutEnoughPixels) {
    AcceleratedWindow window(400, 400);
    if (!window.available()) GTEST_SKIP() << "no display with an accelerated renderer";
    Renderer* renderer = window.renderer();
    ASSERT_TRUE(renderer);
    const ImagePtr disc = Puff(256, true), puff = Puff(256);
    auto indices = [&](const ImagePtr& picture, float size, bool soft) {
        renderer->BeginFrame(Color::Black());
        const Vec2 corners[4] = {{10, 10}, {10, 10 + size}, {10 + size, 10 + size}, {10 + size, 10}};
        if (soft)
            renderer->DrawSoftQuad(picture, corners, {0, 0, 1, 1}, {1, 1, 1, 0.5f});
        else
            renderer->DrawQuad(picture, corners, {0, 0, 1, 1}, Color::White());
        renderer->Invalidate();
        renderer->EndFrame();
        return renderer->lastSent().indices.size();
    };
    EXPECT_GT(indices(disc, 300, false), 6u) << "300 px across: the outline";
    EXPECT_EQ(indices(disc, 60, false), 6u) << "60 px across: the quad";
    EXPECT_EQ(indices(puff, 150, true), 6u) << "at half resolution it leaves out a quarter as many";
    EXPECT_GT(indices(puff, 150, false), 6u);
}
