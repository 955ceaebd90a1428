// The jar a player sees is the jar the physics uses, on every screen shape from a landscape
// page and a 3:4 tablet to a 9:21 phone: the walls' and floor's inner faces (from the state
// dump) lie on the drawn rim's inner edges (read off the frame), and the whole jar and the top
// bar are on screen.
// The top level's face is its collider, so two suns rest face to face inside the jar.
#include "support/Pixels.h"
#include "support/game/GameFixture.h"

#include "framework/ui/ViewController.h"
#include "game/GameState.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/PlayRules.h"
#include "game/screens/ViewName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace engine;
using namespace facefall::test;

namespace {
struct Shape {
    int width, height;
};
// Also the shapes a page gives the browser's framebuffer: a 390 × 844 phone and a 1280 × 720
// landscape window.
const Shape kShapes[] = {{1536, 2048}, {1080, 1920}, {1080, 2340}, {1125, 2436},
                         {1440, 3200}, {1080, 2337}, {3413, 1920}};

/// The rim is dark brown; the inside of the jar is a light peach glass.
bool IsRim(Rgb c) { return c.r + c.g + c.b < 3 * 150; }

/// From (x, y) (top-left origin) step by (dx, dy) until the first rim pixel; -1 if none.
int FirstRim(SDL_Surface* s, int x, int y, int dx, int dy) {
    for (; x >= 0 && x < s->w && y >= 0 && y < s->h; x += dx, y += dy)
        if (IsRim(PixelAt(s, x, s->h - 1 - y))) return dx ? x : y;
    return -1;
}
} // namespace

TEST(Jar, CollidersMatchTheDrawnRimAndTheJarFitsEveryScreenShape) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height));
        GameOptions options;
        options.width = shape.width;
        options.height = shape.height;
        GameFixture f(options);
        const auto state = GameState::Build();
        EXPECT_EQ(state["screen"]["width"], shape.width);
        EXPECT_EQ(state["screen"]["height"], shape.height);
        const auto& c = state["container"];
        const float left = c["left"], right = c["right"], top = c["top"], bottom = c["bottom"];
        ImagePtr frame = f.Frame();
        ASSERT_TRUE(frame);
        SDL_Surface* s = frame.get();

        // Scan from the middle of the jar (below the waiting piece) out to the rim; down to the
        // floor beside the drop guide's line.
        const int midX = int((left + right) / 2), midY = int((top + bottom) / 2);
        const int leftRim = FirstRim(s, midX, midY, -1, 0), rightRim = FirstRim(s, midX, midY, 1, 0);
        const int floorRim = FirstRim(s, midX + int(0.15f * (right - left)), midY, 0, 1);
        ASSERT_GE(leftRim, 0);
        ASSERT_GE(rightRim, 0);
        ASSERT_GE(floorRim, 0) << "the floor is not on screen";
        // A drawn edge lies between its last rim pixel and the first inside one.
        EXPECT_NEAR(leftRim + 1, left, 2);
        EXPECT_NEAR(rightRim, right, 2);
        EXPECT_NEAR(floorRim, bottom, 2);

        EXPECT_GE(left, 0);
        EXPECT_LE(right, shape.width);
        EXPECT_LE(bottom, shape.height - 10) << "the floor and its rim are on screen";
        for (const char* name : {"ScoreBoard", "BestScoreText", "SettingButton", "BoomButton", "HeartButton"}) {
            SCOPED_TRACE(name);
            Transform* t = f.game().ViewRoot()->Find(name);
            ASSERT_TRUE(t);
            const auto corners = t->GetWorldCorners();
            const Vec2 lo = GameState::WorldToPixels(corners[0]), hi = GameState::WorldToPixels(corners[2]);
            EXPECT_GE(lo.x, 0);
            EXPECT_LE(hi.x, shape.width);
            EXPECT_GE(hi.y, 0) << "top bar off the top";
            EXPECT_LT(lo.y, top) << "top bar over the jar";
        }
    }
}

TEST(Jar, TwoSunsRestFaceToFaceInsideTheJar) {
    GameFixture f;
    f.h().RunFor(0.3);
    // Apart until their squash animations (which widen their colliders) are over, then one
    // against the left wall and the other beside it, both on the floor.
    const float r = 200; // a quarter of the 800-unit picture; one unit is one pixel here
    const Vec3 left{-513 + r, -774 + r, 0}, right{514 - r, -774 + r, 0};
    Emoji* a = f.Spawn(PlayRules::MAX_EMOJI_INDEX, left);
    f.h().RunFor(0.5);
    Emoji* b = f.Spawn(PlayRules::MAX_EMOJI_INDEX, right);
    f.h().RunFor(0.5);
    for (int i = 0; i < 2; ++i) KWGameUtil::ViewController::CloseView(ViewName::MERGE_NEW_EMOJI_VIEW, nullptr);
    a->transform().SetLocalPosition(left);
    b->transform().SetLocalPosition(left + Vec3{2 * r, 0, 0});
    f.h().RunFor(1);

    const auto state = GameState::Build();
    const auto& jar = state["container"];
    std::vector<Vec2> suns;
    for (const auto& p : state["pieces"])
        if (p["level"] == PlayRules::MAX_EMOJI_INDEX) suns.push_back({p["x"], p["y"]});
    ASSERT_EQ(suns.size(), 2u);
    std::sort(suns.begin(), suns.end(), [](Vec2 p, Vec2 q) { return p.x < q.x; });
    EXPECT_NEAR(suns[1].x - suns[0].x, 2 * r, 2) << "the colliders touch";

    ImagePtr frame = f.Frame();
    ASSERT_TRUE(frame);
    SDL_Surface* s = frame.get();
    // The face's own yellow; its features lie within two thirds of its radius.
    auto face = [&](int x, int y) {
        const Rgb c = PixelAt(s, x, s->h - 1 - y);
        return c.r > 230 && c.g > 180 && c.b < 120;
    };
    auto faceEdge = [&](Vec2 centre, int dir) {
        int x = int(centre.x + dir * 0.75f * r);
        while (x > 0 && x < s->w - 1 && face(x, int(centre.y))) x += dir;
        return dir < 0 ? float(x + 1) : float(x); // the boundary past the last face pixel
    };
    const float outerLeft = faceEdge(suns[0], -1), outerRight = faceEdge(suns[1], 1);
    EXPECT_NEAR(suns[0].x - outerLeft, r, 2) << "the drawn face is the collider";
    EXPECT_NEAR(outerRight - suns[1].x, r, 2) << "the drawn face is the collider";
    EXPECT_GE(outerLeft, jar["left"].get<float>() - 1);
    EXPECT_LE(outerRight, jar["right"].get<float>() + 1);
    for (const Vec2& sun : suns) EXPECT_NEAR(sun.y + r, jar["bottom"].get<float>(), 2) << "resting on the floor";
}
