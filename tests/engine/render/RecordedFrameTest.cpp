// Where two recorded frames differ: the rectangles a window draws again.
#include "engine/render/RecordedFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int OUT_W = 540, OUT_H = 960;

// A square with its top-left corner at x, y, where y grows downwards. Texture and alpha come last
// and have defaults, so a case spells them out only when they change: {100, 100, 40, 1, 128} keeps
// texture 1 and halves the alpha.
struct Quad {
    float x, y, size;
    uint64_t texture = 1;
    Uint8 alpha = 255;
};

RecordedFrame Record(const std::vector<Quad>& quads, SDL_Color clear = {10, 20, 30, 255}) {
    RecordedFrame f;
    f.outW = OUT_W, f.outH = OUT_H;
    f.box = {0, 0, OUT_W, OUT_H};
    f.clear = clear;
    for (const Quad& q : quads) {
        // Both starts are taken before anything is appended, because EndDraw is told where the
        // draw began. The vertex start also shifts the indices: the second quad begins at vertex 4
        // and gets 4, 5, 6, 4, 6, 7, two triangles sharing a diagonal.
        const int firstVertex = int(f.vertices.size()), firstIndex = int(f.indices.size());
        const SDL_Color c{255, 255, 255, q.alpha};
        f.vertices.push_back({{q.x, q.y + q.size}, c, {0, 1}});
        f.vertices.push_back({{q.x, q.y}, c, {0, 0}});
        f.vertices.push_back({{q.x + q.size, q.y}, c, {1, 0}});
        f.vertices.push_back({{q.x + q.size, q.y + q.size}, c, {1, 1}});
        for (int k : {0, 1, 2, 0, 2, 3}) f.indices.push_back(firstVertex + k);
        f.EndDraw(q.texture, SDL_BLENDMODE_BLEND, firstVertex, firstIndex);
    }
    return f;
}

// Adds up the areas, so pixels shared by two rectangles count twice and use up a case's limit
// faster.
long long Covered(const FrameDamage& d) {
    long long n = 0;
    for (const SDL_Rect& r : d.rects) n += (long long)r.w * r.h;
    return n;
}

// One rectangle has to hold all of inner; two that cover it only between them give false.
bool Contains(const FrameDamage& d, SDL_Rect inner) {
    for (const SDL_Rect& r : d.rects)
        if (inner.x >= r.x && inner.y >= r.y && inner.x + inner.w <= r.x + r.w && inner.y + inner.h <= r.y + r.h)
            return true;
    return false;
}

} // namespace

TEST(FrameDamage, OnlyWhatChangedIsDrawnAgain) {
    // The first quad is 960 square and fills the whole output behind the three small pieces, so
    // moving it has to redraw everything.
    const std::vector<Quad> pile = {{0, 0, 960}, {100, 100, 40}, {300, 700, 60}, {20, 900, 30}};
    struct Case {
        std::string what;
        std::vector<Quad> after;
        std::vector<SDL_Rect> mustCover; // each inside one damage rectangle
        long long maxCovered;            // pixels
    };
    // The limits leave some margin around the exact change but rule out one box around everything.
    // The piece moved down changes 40 x 50 = 2000 pixels of the 3600 allowed; the two far apart
    // may cover 5000, while a single box from (20, 100) to (140, 930) would take 99600.
    const Case cases[] = {
        {"the same frame", pile, {}, 0},
        {"a piece moved down",
         {{0, 0, 960}, {100, 110, 40}, {300, 700, 60}, {20, 900, 30}},
         {{100, 100, 40, 50}},
         60 * 60},
        {"a piece turned see-through",
         {{0, 0, 960}, {100, 100, 40, 1, 128}, {300, 700, 60}, {20, 900, 30}},
         {{100, 100, 40, 40}},
         50 * 50},
        {"a piece with another picture",
         {{0, 0, 960}, {100, 100, 40, 2}, {300, 700, 60}, {20, 900, 30}},
         {{100, 100, 40, 40}},
         50 * 50},
        {"two pieces far apart moved",
         {{0, 0, 960}, {100, 104, 40}, {300, 700, 60}, {24, 900, 30}},
         {{100, 100, 40, 44}, {20, 900, 34, 30}},
         2 * 50 * 50},
        {"a piece added at the end",
         {{0, 0, 960}, {100, 100, 40}, {300, 700, 60}, {20, 900, 30}, {400, 400, 50}},
         {{400, 400, 50, 50}},
         60 * 60},
        {"a piece gone from the middle", {{0, 0, 960}, {100, 100, 40}, {20, 900, 30}}, {{300, 700, 60, 60}}, 70 * 70},
        {"the background moved", {{0, 10, 960}, {100, 100, 40}, {300, 700, 60}, {20, 900, 30}}, {}, -1},
    };
    const RecordedFrame before = Record(pile);
    for (const Case& c : cases) {
        const FrameDamage d = FindDamage(before, Record(c.after));
        // A negative limit stands for an expected full redraw; the rectangles are then not looked
        // at.
        if (c.maxCovered < 0) {
            EXPECT_TRUE(d.full) << c.what;
            continue;
        }
        EXPECT_FALSE(d.full) << c.what;
        EXPECT_EQ(d.none(), c.maxCovered == 0) << c.what;
        EXPECT_LE(Covered(d), c.maxCovered) << c.what;
        EXPECT_LE(int(d.rects.size()), MAX_DAMAGE_RECTS) << c.what;
        for (const SDL_Rect& r : c.mustCover) EXPECT_TRUE(Contains(d, r)) << c.what << " at " << r.x << "," << r.y;
    }
}

TEST(FrameDamage, ClearColourOrOutputChangesRedrawEverything) {
    const RecordedFrame before = Record({{10, 10, 20}});
    EXPECT_TRUE(FindDamage(before, Record({{10, 10, 20}}, {0, 0, 0, 255})).full);
    RecordedFrame resized = Record({{10, 10, 20}});
    // Only the output width differs here; the box, the clear colour and the quad stay as they
    // were.
    resized.outW = 600;
    EXPECT_TRUE(FindDamage(before, resized).full);
}

TEST(FrameDamage, ManySmallChangesStayWithinTheRectangleLimit) {
    std::vector<Quad> a, b;
    // Neighbours lie 40 pixels across and 70 down from each other and each moves by 3, so the
    // twelve changed areas of 13 x 10 do not touch.
    for (int i = 0; i < 12; ++i) {
        a.push_back({float(40 * i), float(70 * i), 10});
        b.push_back({float(40 * i + 3), float(70 * i), 10});
    }
    const FrameDamage d = FindDamage(Record(a), Record(b));
    ASSERT_FALSE(d.full);
    EXPECT_LE(int(d.rects.size()), MAX_DAMAGE_RECTS);
    for (const Quad& q : b) EXPECT_TRUE(Contains(d, {int(q.x), int(q.y), 10, 10})) << q.x << "," << q.y;
}
