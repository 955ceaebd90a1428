// A world whose bodies all sleep is not stepped by Box2D: the pile must still hear its
// trigger stays every step, and every change made to it between steps must still be seen,
// by the next step and by readers of the bodies (changeCount).

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/Harness.h"
#include "support/PhysicsScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace engine;
using facefall::test::AddPiece;
using facefall::test::AddStaticBox;
using facefall::test::BuildField;
using facefall::test::Harness;
using facefall::test::PhysicsField;

namespace {

/// Fixed physics steps in one second of game time.
const int kStepsPerSecond = static_cast<int>(std::lround(1.0 / Time::FIXED_DELTA));

class TriggerCount : public Component {
public:
    int enters = 0, stays = 0;
    void OnTriggerEnter2D(Collider2D&) override { ++enters; }
    void OnTriggerStay2D(Collider2D&) override { ++stays; }
};

struct SleepingWorld : ::testing::Test {
    Harness h;
    PhysicsField field = BuildField(h.scene());
    PhysicsWorld& world = h.engine().GetModule<PhysicsWorld>();
    GameObject* piece = AddPiece(field, {0, 0.5f}, 0.5f);

    /// Runs until a tenth of a second goes by with the world left alone; false if it never does.
    bool RunUntilQuiet() {
        for (int i = 0; i < 100; ++i) {
            const unsigned long long before = world.changeCount();
            h.RunFor(0.1);
            if (world.changeCount() == before) return true;
        }
        return false;
    }

    void SetUp() override {
        h.RunFor(3);
        ASSERT_FALSE(piece->GetComponent<Rigidbody2D>()->IsAwake());
    }
};

} // namespace

TEST_F(SleepingWorld, TriggerStaysGoOnAndATriggerMovedOverTheSleepingPileFindsIt) {
    GameObject* line = AddStaticBox(h.scene(), field.container, "Line", {0, 0.5f}, {4, 0.2f});
    line->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    auto* onLine = line->AddComponent<TriggerCount>();
    GameObject* area = AddStaticBox(h.scene(), field.container, "Area", {0, 8}, {4, 1});
    area->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    auto* inArea = area->AddComponent<TriggerCount>();
    h.RunFor(1); // the new shapes woke the piece; it falls asleep again
    ASSERT_EQ(onLine->enters, 1);
    ASSERT_FALSE(piece->GetComponent<Rigidbody2D>()->IsAwake());

    const unsigned long long quiet = world.changeCount();
    const int stays = onLine->stays;
    h.RunFor(1);
    EXPECT_EQ(world.changeCount(), quiet) << "nothing moved, nothing to step";
    EXPECT_EQ(onLine->stays - stays, kStepsPerSecond) << "a stay every step for the sleeping pair";

    // Moved by its transform (a static body, so nothing wakes by itself) onto the piece.
    area->transform().SetLocalPosition({0, 50, 0});
    h.Step(2);
    EXPECT_EQ(inArea->enters, 1);
    EXPECT_GT(inArea->stays, 0);
    EXPECT_NE(world.changeCount(), quiet);
}

TEST_F(SleepingWorld, EveryChangeToTheRestingPileIsCounted) {
    GameObject* other = nullptr;
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"scaled",
         [&] {
             piece->transform().SetLocalScale({0.5f, 0.5f, 1});
         }},
        {"switched off", [&] { piece->GetComponent<Rigidbody2D>()->SetSimulated(false); }},
        {"switched on", [&] { piece->GetComponent<Rigidbody2D>()->SetSimulated(true); }},
        {"new piece",
         [&] {
             other = AddPiece(field, {3, 0.5f}, 0.5f);
         }},
        {"destroyed", [&] { Destroy(other); }},
        // Last: without its shape the body falls through the floor and never rests again.
        {"collider disabled", [&] { piece->GetComponent<CircleCollider2D>()->SetEnabled(false); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(RunUntilQuiet());
        const unsigned long long before = world.changeCount();
        c.change();
        h.Step(2);
        EXPECT_NE(world.changeCount(), before);
    }
}

TEST_F(SleepingWorld, BodiesFollowTransformsMovedByCodeAfterAQuietSpell) {
    ASSERT_TRUE(RunUntilQuiet());
    auto* body = piece->GetComponent<Rigidbody2D>();
    // Moved itself: its body is put there before the next step (and wakes to fall).
    piece->transform().SetPosition({2, 3, 0});
    h.Step(2);
    EXPECT_NEAR(body->position().x, 2, 1e-3f);
    EXPECT_GT(body->position().y, 2.9f);
    ASSERT_TRUE(RunUntilQuiet());
    // Moved through an ancestor: the whole field, floor and piece alike.
    const Vec2 before = body->position();
    field.canvas->transform().SetPosition(field.canvas->transform().position() + Vec3{1, 0, 0});
    h.Step(2);
    EXPECT_NEAR(body->position().x, before.x + 1, 1e-3f);
    EXPECT_NEAR(body->position().y, before.y, 1e-3f);
}
