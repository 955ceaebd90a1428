/*
 * Checks Transform arithmetic against values worked out by hand: world placement under a scaled
 * and turned parent, reparenting, and rectangles laid out from anchors, pivot and size delta. Each
 * test makes a Harness first, builds a small tree with GameObject::Create, changes one node and
 * often reads the result from a node below it, so a stale kept value fails just as a wrong formula
 * does. Positions are compared with a tolerance, rectangle sizes and offsets exactly.
 */
#include "engine/core/Engine.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;
using facefall::test::Harness;

namespace {
// Each axis is checked on its own, so a failure names the one that is off. The tolerance is
// absolute, not relative to the size of the values.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST(Transform, WorldPlacementComposesPositionRotationAndScale) {
    Harness h;
    Transform& parent = GameObject::Create("p")->transform();
    parent.SetLocalPosition({10, 0, 5});
    parent.SetLocalRotation(90);
    parent.SetLocalScale({2, 2, 1});
    Transform& child = GameObject::Create("c", &parent)->transform();
    child.SetLocalPosition({1, 0, 1});
    // Scale applies first, then rotation, then position: (1, 0, 1) doubles to (2, 0, 1), turns by
    // 90 degrees to (0, 2, 1) and lands on (10, 2, 6).
    ExpectNear(child.position(), {10, 2, 6});
    EXPECT_FLOAT_EQ(child.rotation(), 90);
    ExpectNear(child.lossyScale(), {2, 2, 1});
    ExpectNear(parent.InverseTransformPoint(parent.TransformPoint({3, 4, 7})), {3, 4, 7});

    child.SetPosition({0, 0, 0});
    // The same steps undone in reverse: (0, 0, 0) less the parent's position is (-10, 0, -5),
    // turned back it is (0, 10, -5), and halved in x and y it is (0, 5, -5).
    ExpectNear(child.localPosition(), {0, 5, -5});
    parent.SetLocalPosition({0, 0, 0});
    ExpectNear(child.position(), {-10, 0, -5}, 1e-3f); // children follow a moved parent
}

TEST(Transform, SetParentKeepsWorldOrLocalPlacement) {
    Harness h;
    Transform& a = GameObject::Create("a")->transform();
    a.SetLocalPosition({5, 5, 0});
    a.SetLocalScale({0.5f, 0.5f, 1});
    Transform& b = GameObject::Create("b")->transform();
    b.SetLocalPosition({6, 7, 0});
    b.SetParent(&a, true);
    ExpectNear(b.position(), {6, 7, 0});
    // With true the world position holds and the local one is recomputed: (6, 7) - (5, 5) = (1,
    // 2), divided by the scale 0.5 gives (2, 4).
    ExpectNear(b.localPosition(), {2, 4, 0});
    Transform& c = GameObject::Create("c")->transform();
    c.SetLocalPosition({1, 1, 0});
    c.SetParent(&a, false);
    // With false the local numbers hold, so the object itself jumps, here to (5.5, 5.5) in the
    // world.
    ExpectNear(c.localPosition(), {1, 1, 0});
    EXPECT_EQ(a.childCount(), 2);
    EXPECT_EQ(c.GetSiblingIndex(), 1);
    c.SetAsFirstSibling();
    EXPECT_EQ(a.GetChild(0), &c);
    // Taking a parent also takes an object off the scene's root list, which leaves a alone there.
    EXPECT_EQ(h.scene().roots().size(), 1u);
}

TEST(Transform, RectFollowsAnchorsPivotAndParentSize) {
    Harness h;
    Transform& canvas = GameObject::Create("canvas")->transform();
    canvas.SetRootRectSize({1080, 1920});
    Transform& panel = GameObject::Create("panel", &canvas)->transform();
    panel.SetAnchors({0, 0}, {1, 1}); // stretch
    panel.SetSizeDelta({-100, -200});
    // Stretched anchors span the whole parent and the size delta is added to that span: 1080 - 100
    // and 1920 - 200.
    EXPECT_EQ(panel.rect().size(), Vec2(980, 1720));
    Transform& corner = GameObject::Create("corner", &panel)->transform();
    corner.SetAnchors({1, 1}, {1, 1});
    corner.SetPivot({1, 1});
    corner.SetSizeDelta({100, 50});
    corner.SetAnchoredPosition({-10, -10});
    // Local position is measured from the panel's centred pivot. The upper right corner lies at
    // (490, 860), and the anchored offset of -10 on both axes gives (480, 850).
    ExpectNear(corner.localPosition(), {480, 850, 0});
    canvas.SetRootRectSize({1080, 2400});
    ExpectNear(corner.localPosition(), {480, 1090, 0}); // a parent that resizes carries its children
}

TEST(Transform, KeptRectsFollowEveryChangeAboveThem) {
    // Rectangles are kept once worked out; each change must reach those below it.
    Harness h;
    Transform& canvas = GameObject::Create("canvas")->transform();
    canvas.SetRootRectSize({1000, 2000});
    Transform& other = GameObject::Create("other")->transform();
    other.SetRootRectSize({800, 300});
    Transform& panel = GameObject::Create("panel", &canvas)->transform();
    panel.SetAnchors({0, 0}, {1, 1});
    panel.SetSizeDelta({0, 0});
    Transform& leaf = GameObject::Create("leaf", &panel)->transform();
    leaf.SetAnchors({0, 0}, {0.5f, 1});
    leaf.SetSizeDelta({0, 0});
    // The steps build on one another, so their order matters and each expected rectangle includes
    // all the changes before it. The last one keeps the panel's width delta of -500 (100 wide
    // under a root of 600), hence 800 - 500 = 300 wide and half of 300 high.
    const struct {
        const char* what;
        std::function<void()> change;
        Rect leafRect;
    } steps[] = {
        {"as made", [] {}, {-250, -1000, 500, 2000}},
        {"root resized",
         [&] {
             canvas.SetRootRectSize({600, 2000});
         },
         {-150, -1000, 300, 2000}},
        {"size delta above",
         [&] {
             panel.SetSizeDelta({-200, 0});
         },
         {-100, -1000, 200, 2000}},
        {"anchors above",
         [&] {
             panel.SetAnchors({0, 0}, {1, 0.5f});
         },
         {-100, -500, 200, 1000}},
        {"offsets above",
         [&] {
             // The panel's left edge stays 100 inside the root while its right edge moves out to
             // the root's own, so it grows from 400 to 500 wide and the leaf takes half.
             panel.SetOffsetMax({0, 0});
         },
         {-125, -500, 250, 1000}},
        {"size along an axis", [&] { panel.SetSizeWithCurrentAnchors(0, 100); }, {-25, -500, 50, 1000}},
        {"own pivot",
         [&] {
             leaf.SetPivot({0, 0});
         },
         {0, 0, 50, 1000}},
        {"own anchors",
         [&] {
             leaf.SetAnchorMax({1, 1});
         },
         {0, 0, 100, 1000}},
        {"new parent", [&] { panel.SetParent(&other, false); }, {0, 0, 300, 150}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        const Rect r = leaf.rect();
        EXPECT_EQ(Vec2(r.x, r.y), Vec2(s.leafRect.x, s.leafRect.y));
        EXPECT_EQ(r.size(), s.leafRect.size());
    }
}

TEST(Transform, OffsetsMoveCornersAndUpperRightKeepsLowerLeft) {
    Harness h;
    Transform& parent = GameObject::Create("parent")->transform();
    parent.SetRootRectSize({400, 400});
    Transform& e = GameObject::Create("e", &parent)->transform();
    e.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    e.SetPivot({0.5f, 0.5f});
    e.SetSizeDelta({100, 60});
    e.SetAnchoredPosition({10, 20});
    // Anchors that meet in a point make the offsets plain corner distances from it: 10 - 50 and 20
    // - 30 here, 10 + 50 and 20 + 30 for the other corner.
    EXPECT_EQ(e.offsetMin(), Vec2(-40, -10));
    EXPECT_EQ(e.offsetMax(), Vec2(60, 50));
    const auto before = e.GetWorldCorners();
    e.SetOffsetMax({110, 70});
    const auto after = e.GetWorldCorners();
    ExpectNear(after[0], before[0]); // lower-left stays
    // From (-40, -10) to (110, 70). The pivot is centred, so keeping the lower left means the
    // anchored position has to move along with the size.
    EXPECT_EQ(e.rect().size(), Vec2(150, 80));
    e.SetOffsetMin({-50, -20});
    EXPECT_EQ(e.offsetMin(), Vec2(-50, -20));
    EXPECT_EQ(e.offsetMax(), Vec2(110, 70)) << "upper-right stays";
}

TEST(Transform, VersionChangesWhenAnAncestorMoves) {
    Harness h;
    Transform& a = GameObject::Create("a")->transform();
    Transform& b = GameObject::Create("b", &a)->transform();
    const unsigned v = b.version();
    // Reading the version must not change it, or followers would resync without cause.
    EXPECT_EQ(b.version(), v);
    a.SetLocalPosition({1, 0, 0});
    EXPECT_NE(b.version(), v);
}
