#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/Harness.h"
#include "support/PhysicsScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using facefall::test::AddPiece;
using facefall::test::AddStaticBox;
using facefall::test::BuildField;
using facefall::test::Harness;
using facefall::test::PhysicsField;

namespace {

/// Fixed physics steps in one second of game time.
const int kStepsPerSecond = static_cast<int>(std::lround(1.0 / Time::FIXED_DELTA));

/// Records what a component on the object hears; optional hooks act from inside.
class Listener : public Component {
public:
    std::vector<std::string> collisions; // other object's name
    std::vector<Vec2> points, normals;
    int enters = 0, stays = 0, exits = 0;
    long long enterStep = -1, exitStep = -1;
    std::function<void(const Collision2D&)> onCollision;

    void OnCollisionEnter2D(const Collision2D& c) override {
        collisions.push_back(c.gameObject->Name());
        points.push_back(c.point);
        normals.push_back(c.normal);
        if (onCollision) onCollision(c);
    }
    void OnTriggerEnter2D(Collider2D&) override {
        ++enters;
        enterStep = World().stepCount();
    }
    void OnTriggerStay2D(Collider2D&) override { ++stays; }
    void OnTriggerExit2D(Collider2D&) override {
        ++exits;
        exitStep = World().stepCount();
    }
    PhysicsWorld& World() { return gameObject().scene().engine().GetModule<PhysicsWorld>(); }
};

struct Contacts : ::testing::Test {
    Harness h;
    PhysicsField field = BuildField(h.scene());
    PhysicsWorld& world = h.engine().GetModule<PhysicsWorld>();
};

TEST_F(Contacts, FallingCircleReportsOneCollisionBeginOnTheFloor) {
    GameObject* piece = AddPiece(field, {1, 3}, 0.5f);
    auto* l = piece->AddComponent<Listener>();
    h.RunFor(3);
    ASSERT_EQ(l->collisions, std::vector<std::string>{"Floor"});
    EXPECT_NEAR(l->points[0].y, 0, 0.05f);
    EXPECT_NEAR(l->points[0].x, 1, 0.05f);
    EXPECT_GT(l->normals[0].y, 0.99f); // pushed up
    EXPECT_NEAR(piece->transform().position().y, 0.5f, 0.02f);
}

TEST_F(Contacts, TwoCirclesDroppedOntoEachOtherBothReportIt) {
    GameObject* low = AddPiece(field, {0, 0.5f}, 0.5f);
    GameObject* high = AddPiece(field, {0.1f, 3}, 0.5f);
    auto* lowL = low->AddComponent<Listener>();
    auto* highL = high->AddComponent<Listener>();
    h.RunFor(3);
    ASSERT_FALSE(highL->collisions.empty());
    EXPECT_EQ(highL->collisions[0], "Piece");
    EXPECT_EQ(std::count(highL->collisions.begin(), highL->collisions.end(), "Piece"), 1);
    EXPECT_EQ(std::count(lowL->collisions.begin(), lowL->collisions.end(), "Piece"), 1);
    (void)high;
}

TEST_F(Contacts, SwitchedOffBodyNeitherMovesNorReportsUntilSwitchedOn) {
    GameObject* piece = AddPiece(field, {0, 3}, 0.5f, /*simulated=*/false);
    auto* l = piece->AddComponent<Listener>();
    h.RunFor(1);
    EXPECT_FLOAT_EQ(piece->transform().position().y, 3);
    // Moved by code while off (the waiting piece follows the pointer), then dropped.
    piece->transform().SetPosition({2, 4, 0});
    EXPECT_EQ(world.OverlapPoint({2, 4}), nullptr);
    h.RunFor(0.5);
    EXPECT_TRUE(l->collisions.empty());
    piece->GetComponent<Rigidbody2D>()->SetSimulated(true);
    h.RunFor(3);
    EXPECT_EQ(l->collisions, std::vector<std::string>{"Floor"});
    EXPECT_NEAR(piece->transform().position().x, 2, 0.01f);
}

TEST_F(Contacts, TriggerReportsBeginStayEveryStepAndEnd) {
    // A thin trigger band the circle falls through (the danger line).
    GameObject* band = AddStaticBox(h.scene(), field.container, "Line", {0, 5}, {10, 0.2f});
    band->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    auto* bandL = band->AddComponent<Listener>();
    GameObject* piece = AddPiece(field, {0, 8}, 0.5f);
    auto* pieceL = piece->AddComponent<Listener>();
    h.RunFor(3);
    for (Listener* l : {bandL, pieceL}) {
        EXPECT_EQ(l->enters, 1);
        EXPECT_EQ(l->exits, 1);
        ASSERT_GT(l->exitStep, l->enterStep);
        // Stay in the step it began and in every step up to the one before it ended.
        EXPECT_EQ(l->stays, l->exitStep - l->enterStep);
        EXPECT_GT(l->stays, 0);
    }
    EXPECT_EQ(pieceL->collisions, std::vector<std::string>{"Floor"}); // a trigger pushes nothing
}

TEST_F(Contacts, TriggerStaysWhileBothRestAndEndsWhenDisabled) {
    GameObject* piece = AddPiece(field, {0, 0.5f}, 0.5f);
    GameObject* area = AddStaticBox(h.scene(), field.container, "Area", {0, 0.5f}, {4, 2});
    auto* box = area->GetComponent<BoxCollider2D>();
    box->SetIsTrigger(true);
    auto* l = area->AddComponent<Listener>();
    auto* pieceL = piece->AddComponent<Listener>();
    h.RunFor(3); // the piece falls asleep on the floor
    EXPECT_FALSE(piece->GetComponent<Rigidbody2D>()->IsAwake());
    const int staysBefore = l->stays;
    h.RunFor(1);
    EXPECT_EQ(l->stays - staysBefore, kStepsPerSecond);
    box->SetEnabled(false);
    h.Step(2);
    EXPECT_EQ(l->exits, 1);
    EXPECT_EQ(pieceL->exits, 1);
    const int staysAtExit = l->stays;
    h.Step(2);
    EXPECT_EQ(l->stays, staysAtExit);
    box->SetEnabled(true);
    h.Step(2);
    EXPECT_EQ(l->enters, 2); // found again although the piece sleeps
}

TEST_F(Contacts, TriggerAddedOverSleepingPiecesFindsThem) {
    GameObject* a = AddPiece(field, {-2, 0.5f}, 0.5f);
    GameObject* b = AddPiece(field, {2, 0.5f}, 0.5f);
    h.RunFor(3);
    ASSERT_FALSE(a->GetComponent<Rigidbody2D>()->IsAwake());
    // The bomb's blast circle: a trigger added on arrival, in local units of the canvas.
    GameObject* bomb = h.scene().CreateObject("Bomb", &field.container->transform());
    bomb->transform().SetPosition({-1.5f, 0.5f, 0});
    auto* blast = bomb->AddComponent<CircleCollider2D>();
    blast->SetIsTrigger(true);
    blast->SetRadius(180);
    EXPECT_NEAR(blast->worldRadius(), 1.8f, 1e-4f);
    auto* l = bomb->AddComponent<Listener>();
    h.Step(2);
    EXPECT_EQ(l->enters, 1); // a only; b is 3.5 m away
    (void)b;
}

TEST_F(Contacts, PointQueryFindsTheColliderUnderIt) {
    GameObject* piece = AddPiece(field, {1, 0.5f}, 0.5f);
    GameObject* area = AddStaticBox(h.scene(), field.container, "Area", {0, 1}, {6, 3});
    area->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    h.Step();
    struct Case {
        Vec2 at;
        const char* expect;
    } cases[] = {
        {{1, 0.5f}, "Piece"}, // centre; the solid piece wins over the trigger around it
        {{1.45f, 0.5f}, "Piece"}, {{1.55f, 0.5f}, "Area"}, {{0, -0.5f}, "Floor"}, {{0, 10}, nullptr}, // empty space
    };
    for (const Case& c : cases) {
        Collider2D* hit = world.OverlapPoint(c.at);
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        if (!c.expect) {
            EXPECT_EQ(hit, nullptr);
            continue;
        }
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->gameObject().Name(), c.expect);
    }
    EXPECT_EQ(world.Raycast({1, 0.5f}, {0, 0}).collider, piece->GetComponent<CircleCollider2D>());
    piece->GetComponent<CircleCollider2D>()->SetEnabled(false);
    EXPECT_EQ(world.OverlapPoint({1, 0.5f})->gameObject().Name(), "Area");
    // A moved piece is found where it now is, before any step.
    piece->GetComponent<CircleCollider2D>()->SetEnabled(true);
    piece->transform().SetPosition({4, 5, 0});
    EXPECT_EQ(world.OverlapPoint({4, 5}), piece->GetComponent<CircleCollider2D>());
}

TEST_F(Contacts, WorldChangesFromInsideNotificationsAreSafe) {
    GameObject* falling = AddPiece(field, {0, 3}, 0.5f);
    GameObject* other = AddPiece(field, {3, 0.5f}, 0.5f);
    auto* l = falling->AddComponent<Listener>();
    GameObject* spawned = nullptr;
    int reports = 0;
    l->onCollision = [&](const Collision2D&) {
        ++reports;
        Destroy(falling); // itself, inside its own notification
        other->GetComponent<Rigidbody2D>()->SetSimulated(false);
        spawned = AddPiece(field, {-3, 2}, 0.5f);
        falling->AddComponent<Listener>(); // a component added mid-dispatch
    };
    Ref<GameObject> gone(falling);
    h.RunFor(3);
    EXPECT_FALSE(gone);
    EXPECT_EQ(reports, 1);
    ASSERT_NE(spawned, nullptr);
    EXPECT_NEAR(spawned->transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(world.OverlapPoint({3, 0.5f}), nullptr);
}

TEST_F(Contacts, DestroyingBothPartiesFromTheFirstReportSkipsTheSecond) {
    GameObject* a = AddPiece(field, {0, 0.5f}, 0.5f);
    GameObject* b = AddPiece(field, {0, 2}, 0.5f);
    int reports = 0;
    auto merge = [&](const Collision2D& c) {
        if (c.gameObject->Name() != "Piece") return;
        ++reports;
        Destroy(a);
        Destroy(b);
    };
    a->AddComponent<Listener>()->onCollision = merge;
    b->AddComponent<Listener>()->onCollision = merge;
    h.RunFor(2);
    EXPECT_EQ(reports, 1);
}

TEST_F(Contacts, ColliderFollowsLossyScaleAndKeepsItsContacts) {
    GameObject* piece = AddPiece(field, {0, 0.5f}, 0.5f);
    auto* cc = piece->GetComponent<CircleCollider2D>();
    GameObject* area = AddStaticBox(h.scene(), field.container, "Area", {0, 1}, {6, 3});
    area->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    auto* l = area->AddComponent<Listener>();
    h.RunFor(1);
    EXPECT_NEAR(cc->worldRadius(), 0.5f, 1e-5f); // rect 100, radius 50, canvas 0.01
    // The merge squash, frame by frame: the larger axis rules.
    const Vec3 squash[] = {{0.6f, 1.5f, 1}, {1.5f, 0.6f, 1}, {1, 1, 1}};
    for (Vec3 s : squash) {
        piece->transform().SetLocalScale(s);
        h.RunFor(0.1);
        EXPECT_NEAR(cc->worldRadius(), 0.5f * std::max(s.x, s.y), 1e-5f);
    }
    EXPECT_EQ(l->enters, 1); // reshaped in place, not made anew
    EXPECT_EQ(l->exits, 0);
    h.RunFor(2);
    EXPECT_NEAR(piece->transform().position().y, 0.5f, 0.02f);
    // Scaled to nothing (a piece popping in) keeps a usable shape.
    piece->transform().SetLocalScale({0, 0, 1});
    h.RunFor(0.1);
    EXPECT_GT(cc->worldRadius(), 0);
    EXPECT_TRUE(std::isfinite(piece->transform().position().y));
}

TEST_F(Contacts, PieceRollsDownASlopeAndItsObjectTurns) {
    GameObject* slope = AddStaticBox(h.scene(), field.container, "Slope", {0, 2}, {8, 0.2f});
    slope->transform().SetRotation(-20);
    GameObject* piece = AddPiece(field, {-2, 3.5f}, 0.5f);
    h.RunFor(1);
    EXPECT_GT(piece->transform().position().x, -1.5f);
    EXPECT_LT(piece->transform().rotation(), -10); // clockwise while rolling right
}

TEST_F(Contacts, ChildColliderJoinsItsParentsBody) {
    GameObject* piece = AddPiece(field, {0, 3}, 0.5f);
    GameObject* child = h.scene().CreateObject("Knob", &piece->transform());
    child->transform().SetLocalPosition({100, 0, 0});
    auto* knob = child->AddComponent<CircleCollider2D>();
    knob->SetRadius(20);
    auto* l = piece->AddComponent<Listener>();
    EXPECT_EQ(knob->attachedRigidbody(), piece->GetComponent<Rigidbody2D>());
    h.RunFor(3);
    EXPECT_FALSE(l->collisions.empty()); // the body's object hears its child's contacts
    // Without the body the knob stays where it is, on a static body of its own.
    Destroy(piece->GetComponent<Rigidbody2D>());
    h.Step();
    EXPECT_EQ(knob->attachedRigidbody(), nullptr);
    EXPECT_NE(world.OverlapPoint(child->transform().position().xy()), nullptr);
}

} // namespace

TEST_F(Contacts, PairEndedInsideAStayHandlerGetsNoStayAndTheLastPairTakesItsPlace) {
    GameObject* area = AddStaticBox(h.scene(), field.container, "Area", {0, 0.5f}, {8, 2});
    area->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    // Four pieces resting side by side inside the area, each writing its name on its stays.
    std::vector<std::string> order;
    struct Stays : Component {
        std::vector<std::string>* order = nullptr;
        std::function<void()> onStay;
        void OnTriggerStay2D(Collider2D&) override {
            order->push_back(gameObject().Name());
            if (onStay) onStay();
        }
    };
    std::vector<Stays*> pieces;
    for (int i = 0; i < 4; ++i) {
        GameObject* p = AddPiece(field, {-3 + 2.f * float(i), 0.5f}, 0.5f);
        p->SetName(std::string(1, char('A' + i)));
        pieces.push_back(p->AddComponent<Stays>());
        pieces.back()->order = &order;
    }
    h.RunFor(1);
    order.clear();
    world.Step(Time::FIXED_DELTA);
    ASSERT_EQ(order.size(), 4u);
    const std::vector<std::string> before = order;

    // The first piece of the pass switches off the second one's body: its pair ends at once.
    GameObject* second = nullptr;
    for (Stays* s : pieces)
        if (s->gameObject().Name() == before[1]) second = &s->gameObject();
    for (Stays* s : pieces)
        if (s->gameObject().Name() == before[0])
            s->onStay = [&, s] {
                second->GetComponent<Rigidbody2D>()->SetSimulated(false);
                s->onStay = nullptr;
            };
    order.clear();
    world.Step(Time::FIXED_DELTA);
    EXPECT_EQ(order, (std::vector<std::string>{before[0], before[2], before[3]}));
    // From the next step on, the last pair sits where the ended one was.
    order.clear();
    world.Step(Time::FIXED_DELTA);
    EXPECT_EQ(order, (std::vector<std::string>{before[0], before[3], before[2]}));
}
