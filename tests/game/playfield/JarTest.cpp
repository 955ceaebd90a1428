// The jar a player sees is the jar the physics uses, on every screen shape from a 3:4 tablet
// to a 9:21 phone: the walls' and floor's inner faces (from the state dump) lie on the drawn
// rim's inner edges (read off the frame), and the whole jar and the top bar are on screen.
#include "support/Pixels.h"
#include "support/game/GameFixture.h"

#include "game/GameState.h"
#include "game/playfield/GameViewController.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace facefall::test;

namespace {
struct Shape {
    int width, height;
};
const Shape kShapes[] = {{1536, 2048}, {1080, 1920}, {1080, 2340}, {1125, 2436}, {1440, 3200}};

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
        const auto& c = state["container"];
        const float left = c["left"], right = c["right"], top = c["top"], bottom = c["bottom"];
        ImagePtr frame = f.Frame();
        ASSERT_TRUE(frame);
        SDL_Surface* s = frame.get();

        // Scan from the middle of the jar (below the waiting piece) out to the rim.
        const int midX = int((left + right) / 2), midY = int((top + bottom) / 2);
        const int leftRim = FirstRim(s, midX, midY, -1, 0), rightRim = FirstRim(s, midX, midY, 1, 0);
        const int floorRim = FirstRim(s, midX, midY, 0, 1);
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
