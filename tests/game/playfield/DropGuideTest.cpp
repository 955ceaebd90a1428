// The drop guide as a player sees it: a line from the waiting piece down to where it will
// land, on the pile or the floor, following the drag, gone while the dropped piece falls.
#include "support/Pixels.h"
#include "support/game/GameFixture.h"

#include "engine/ui/Image.h"
#include "game/GameState.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace facefall::test;

namespace {
/// Pixels drawn by the guide: those that change when its line is switched off, counted in
/// and outside the band of `halfWidth` around x = `x` between `top` and `bottom`.
struct GuidePixels {
    int inBand = 0, outside = 0;
};

GuidePixels DrawnGuide(GameFixture& f, float x, float top, float bottom, float halfWidth = 6) {
    ImagePtr with = f.Frame();
    Transform* line = f.game().mEmojiParent->Find("DropGuide");
    Component* image = line ? line->gameObject().GetComponent<Image>() : nullptr;
    if (!with || !image) return {};
    const bool was = image->Enabled();
    image->SetEnabled(false);
    ImagePtr without = f.Frame();
    image->SetEnabled(was);
    GuidePixels out;
    for (int y = 0; y < with->h; ++y)
        for (int px = 0; px < with->w; ++px) {
            const Rgb a = PixelAt(with.get(), px, with->h - 1 - y), b = PixelAt(without.get(), px, with->h - 1 - y);
            if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
            const bool in = std::fabs(float(px) - x) <= halfWidth && y >= top - 2 && y <= bottom + 2;
            (in ? out.inBand : out.outside) += 1;
        }
    return out;
}
} // namespace

TEST(DropGuide, RunsFromTheWaitingPieceToWhereItLandsAndHidesWhileItFalls) {
    GameFixture f;
    const Vec2 spawn = f.ContainerToScreen(f.game().watermelonOriginLocalPos);
    Emoji* piece = f.Spawn(5, {0, -774 + 80, 0});        // a bump in the middle of the floor
    const float width = piece->transform().rect().width; // one unit is one pixel here
    f.h().RunFor(1.2);
    auto state = GameState::Build();
    const float bump = state["pieces"][0]["y"].get<float>() - width / 2;
    auto guide = state["guide"];
    ASSERT_TRUE(guide.is_object());
    EXPECT_NEAR(guide["x"].get<float>(), 540, 0.5);
    EXPECT_NEAR(guide["top"].get<float>(), spawn.y + 45, 0.5) << "from the waiting piece's lowest point";
    EXPECT_NEAR(guide["bottom"].get<float>(), bump, 1) << "to the top of the piece it falls on";
    GuidePixels drawn = DrawnGuide(f, 540, guide["top"], guide["bottom"]);
    EXPECT_GT(drawn.inBand, 3 * (bump - spawn.y - 45)) << "a line all the way down";
    EXPECT_EQ(drawn.outside, 0);

    // Dragged aside, it follows and reaches the floor.
    f.Down(540, spawn.y);
    f.h().Step();
    f.Move(200, spawn.y);
    f.h().Step(2);
    guide = GameState::Build()["guide"];
    const float floor = GameState::Build()["container"]["bottom"];
    EXPECT_NEAR(guide["x"].get<float>(), 200, 0.5);
    EXPECT_NEAR(guide["bottom"].get<float>(), floor, 1);
    f.Up(200, spawn.y);
    f.h().Step();
    EXPECT_TRUE(GameState::Build()["guide"].is_null()) << "no piece waits while the dropped one falls";
    drawn = DrawnGuide(f, 200, 0, 0);
    EXPECT_EQ(drawn.inBand + drawn.outside, 0);
    f.h().RunFor(2);
    state = GameState::Build();
    bool found = false;
    for (const auto& p : state["pieces"])
        if (p["dropped"] && p["level"] == 1) {
            found = true;
            EXPECT_NEAR(p["y"].get<float>() + 45, floor, 2) << "it landed where the guide ended";
            EXPECT_NEAR(p["x"].get<float>(), 200, 2);
        }
    EXPECT_TRUE(found);
    EXPECT_TRUE(state["guide"].is_object()) << "the next piece waits with its guide";
}

TEST(DropGuide, FollowsARestingPileWhenAPieceUnderItGoesOrComes) {
    GameFixture f;
    Emoji* piece = f.Spawn(5, {0, -774 + 80, 0});
    f.h().RunFor(3); // landed and asleep
    const float floor = GameState::Build()["container"]["bottom"];
    const float bump = GameState::Build()["guide"]["bottom"];
    ASSERT_LT(bump, floor - 50) << "the guide ends on the piece";
    f.h().RunFor(0.5);
    EXPECT_EQ(GameState::Build()["guide"]["bottom"].get<float>(), bump) << "at rest, it stays";

    Destroy(&piece->gameObject());
    EXPECT_NEAR(GameState::Build()["guide"]["bottom"].get<float>(), floor, 1) << "from the Destroy call on";
    f.h().Step(2);
    EXPECT_NEAR(GameState::Build()["guide"]["bottom"].get<float>(), floor, 1);

    f.Spawn(5, {0, -774 + 80, 0});
    f.h().RunFor(3);
    EXPECT_NEAR(GameState::Build()["guide"]["bottom"].get<float>(), bump, 1) << "a new piece in its place";
}
