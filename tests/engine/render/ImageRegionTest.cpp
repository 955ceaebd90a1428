#include "engine/render/ImageRegion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <utility>

using namespace engine;

namespace {

void Put(SDL_Surface& s, int x, int y, SDL_Color c) {
    Uint8* p = static_cast<Uint8*>(s.pixels) + size_t(y) * size_t(s.pitch) + size_t(x) * 4;
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}
SDL_Color Get(const SDL_Surface& s, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(s.pixels) + size_t(y) * size_t(s.pitch) + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}
/// An n × n picture of an opaque disc filling it, transparent around it.
ImagePtr Disc(int n) {
    ImagePtr img = MakeSolidImage(n, n, Color::Clear());
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            if (dx * dx + dy * dy <= 1) Put(*img, x, y, {200, 100, 50, 255});
        }
    return img;
}
bool Inside(const Outline& o, float x, float y) {
    for (size_t i = 0; i < o.corners.size(); ++i) {
        const SDL_FPoint a = o.corners[i], b = o.corners[(i + 1) % o.corners.size()];
        if ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) < -1e-6f) return false; // clockwise, y down
    }
    return true;
}

} // namespace

TEST(ImageRegion, HalvingAveragesWithoutDarkFringesAndRoundsOddSizesUp) {
    ImagePtr img = MakeSolidImage(3, 2, Color::Clear());
    Put(*img, 0, 0, {255, 0, 0, 255}); // one red texel among three transparent black ones
    Put(*img, 2, 0, {0, 0, 255, 255});
    Put(*img, 2, 1, {0, 0, 255, 255});
    ImagePtr half = HalveImage(*img);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->w, 2);
    EXPECT_EQ(half->h, 1);
    const SDL_Color red = Get(*half, 0, 0), blue = Get(*half, 1, 0);
    EXPECT_EQ(red.r, 255) << "transparent texels add no black";
    EXPECT_EQ(red.a, 64);
    EXPECT_EQ(blue.b, 255);
    EXPECT_EQ(blue.a, 255) << "the last column stands for itself";
}

TEST(ImageRegion, HalvingRoundsOpaqueAndPartlyTransparentBlocksAlike) {
    // Each 2 × 2 block: its four texels' value and alpha, and the texel it halves to.
    struct Case {
        Uint8 v[4], a[4];
        Uint8 value, alpha;
    };
    const Case cases[] = {
        {{0, 0, 1, 1}, {255, 255, 255, 255}, 1, 255}, // 0.5 rounds up
        {{0, 0, 0, 1}, {255, 255, 255, 255}, 0, 255}, // 0.25 rounds down
        {{1, 1, 1, 0}, {255, 255, 255, 255}, 1, 255}, // 0.75 rounds up
        {{0, 0, 1, 1}, {254, 255, 255, 255}, 1, 255}, // nearly opaque: weighted, rounded alike
        {{10, 20, 0, 0}, {255, 85, 0, 0}, 13, 85},    // weighted by alpha: (2550 + 1700) / 340
        {{9, 9, 9, 9}, {1, 0, 0, 0}, 9, 0},           // barely visible keeps its colour
    };
    ImagePtr img = MakeSolidImage(2 * int(std::size(cases)), 2, Color::Clear());
    for (size_t i = 0; i < std::size(cases); ++i)
        for (int t = 0; t < 4; ++t) {
            const Uint8 v = cases[i].v[t];
            Put(*img, int(2 * i) + t % 2, t / 2, {v, v, v, cases[i].a[t]});
        }
    ImagePtr half = HalveImage(*img);
    ASSERT_TRUE(half);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SDL_Color c = Get(*half, int(i), 0);
        EXPECT_EQ(c.r, cases[i].value) << "block " << i;
        EXPECT_EQ(c.b, cases[i].value) << "block " << i;
        EXPECT_EQ(c.a, cases[i].alpha) << "block " << i;
    }
}

TEST(ImageRegion, UniformColourCountsTheTexelsFilteringReaches) {
    ImagePtr img = MakeSolidImage(10, 10, {0, 1, 0, 0.5f});
    const SDL_Rect centre{3, 3, 4, 4};
    std::optional<SDL_Color> c = UniformColor(*img, centre);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->g, 255);
    EXPECT_EQ(c->a, 128);
    Put(*img, 1, 1, {255, 0, 0, 255}); // two texels away from the rectangle: not reached
    EXPECT_TRUE(UniformColor(*img, centre));
    Put(*img, 2, 5, {255, 0, 0, 255}); // right beside it: blended into its edge
    EXPECT_FALSE(UniformColor(*img, centre));
}

TEST(ImageRegion, OutlineHoldsEveryVisibleTexelAndLeavesOutTheCorners) {
    ImagePtr disc = Disc(64);
    const SDL_Rect whole{0, 0, 64, 64};
    std::optional<Outline> o = VisibleOutline(*disc, whole);
    ASSERT_TRUE(o);
    EXPECT_LT(o->share, 0.88f);
    EXPECT_GT(o->share, std::acos(-1.f) / 4);
    // Every texel a visible one is blended with lies inside, with its whole cell.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if (Get(*disc, x, y).a == 0) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= 64 || ny >= 64) continue;
                    for (float cx : {0.f, 1.f})
                        for (float cy : {0.f, 1.f})
                            ASSERT_TRUE(Inside(*o, (nx + cx) / 64, (ny + cy) / 64)) << nx << "," << ny;
                }
        }
    // Rows whose one visible texel sits at either end, and rows with none between them.
    ImagePtr ends = MakeSolidImage(16, 16, Color::Clear());
    Put(*ends, 15, 2, {1, 2, 3, 9});
    Put(*ends, 0, 12, {1, 2, 3, 9});
    std::optional<Outline> e = VisibleOutline(*ends, {0, 0, 16, 16});
    ASSERT_TRUE(e);
    for (auto [x, y] : {std::pair{15, 2}, {14, 1}, {15, 3}, {0, 12}, {1, 13}, {0, 11}})
        for (float cx : {0.f, 1.f})
            for (float cy : {0.f, 1.f}) EXPECT_TRUE(Inside(*e, (x + cx) / 16, (y + cy) / 16)) << x << "," << y;
    EXPECT_FALSE(Inside(*e, 1.5f / 16, 1.5f / 16)) << "the corner away from both is left out";
    // A region of the picture is outlined on its own (a corner of a sliced picture).
    std::optional<Outline> corner = VisibleOutline(*disc, {0, 0, 16, 16});
    ASSERT_TRUE(corner);
    EXPECT_LT(corner->share, 0.8f);
    EXPECT_FALSE(VisibleOutline(*MakeSolidImage(8, 8, Color::Clear()), {0, 0, 8, 8})) << "nothing visible";
    EXPECT_FLOAT_EQ(VisibleOutline(*MakeSolidImage(8, 8, {1, 1, 1, 1}), {0, 0, 8, 8})->share, 1);
}
