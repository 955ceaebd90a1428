// The particle that laps a button: corners, timing, depth and its own removal.
#include "support/Harness.h"

#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "framework/animation/ButtonParticleMove.h"

#include <gtest/gtest.h>

using namespace engine;
using facefall::test::Harness;

namespace {
// Members initialise in declaration order, so h comes first: its engine is built before the
// objects are created and goes after the raw pointers to them.
struct Lap {
    Harness h;
    GameObject* parent = GameObject::Create("Button");
    GameObject* target = GameObject::Create("ParticlePath", &parent->transform());
    GameObject* effect = GameObject::Create("Effect");
    ButtonParticleMove* move;
    Lap(Vec2 size, Vec2 pivot, float z) {
        target->transform().EnableRect();
        target->transform().SetSizeDelta(size);
        target->transform().SetPivot(pivot);
        target->transform().SetLocalPosition({0, 0, z});
        effect->AddComponent<ParticleSystem>();
        move = effect->AddComponent<ButtonParticleMove>();
        move->InitPath(&target->transform());
    }
};
} // namespace

TEST(ButtonParticleMove, RunsClockwiseRoundTheRectangleCentredOnItsPositionAtDepthZero) {
    struct Case {
        // The second case moves the pivot to the top-left and the third moves the path to depth 7,
        // yet all three must give the same corners at depth 0.
        Vec2 pivot;
        float z;
    } cases[] = {{{0.5f, 0.5f}, 0}, {{0, 1}, 0}, {{0.5f, 0.5f}, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pivot " << c.pivot.x << "," << c.pivot.y << " z " << c.z);
        Lap lap({200, 100}, c.pivot, c.z);
        Transform& t = lap.effect->transform();
        // A 200 by 100 rectangle centred on the origin has corners at ±100 and ±50. The last two
        // entries repeat the first two, so the lap must go round again after four sides, or 0.8 s.
        const Vec3 expected[] = {{-100, 50, 0},  {100, 50, 0},  {100, -50, 0},
                                 {-100, -50, 0}, {-100, 50, 0}, {100, 50, 0}};
        for (int i = 0; i < 6; ++i) {
            // The first corner is checked before any frame runs, so InitPath itself must place the
            // effect there.
            if (i > 0) lap.h.RunFor(0.2);
            const Vec3 p = t.position();
            EXPECT_NEAR(p.x, expected[i].x, 0.5f) << "after " << i * 0.2 << " s";
            EXPECT_NEAR(p.y, expected[i].y, 0.5f) << "after " << i * 0.2 << " s";
            EXPECT_EQ(p.z, 0.f);
        }
        EXPECT_TRUE(lap.effect->GetComponent<ParticleSystem>()->isPlaying());
    }
}

TEST(ButtonParticleMove, DestroySlefStopsEmittingAndRemovesTheEffectThreeSecondsLater) {
    Lap lap({200, 100}, {0.5f, 0.5f}, 0);
    // The reference turns false once the object is destroyed, which a raw pointer could not show.
    Ref<GameObject> effect(lap.effect);
    lap.h.RunFor(0.1);
    lap.move->DestroySlef();
    EXPECT_FALSE(effect->GetComponent<ParticleSystem>()->isPlaying());
    // The checks at 2.9 s and 3.1 s bracket the three-second delay.
    lap.h.RunFor(2.9);
    EXPECT_TRUE(effect);
    lap.h.RunFor(0.2);
    EXPECT_FALSE(effect);
}
