/*
 * Runs a table of actions on a parent or sibling and checks that a child's version changes exactly
 * when its world position does. Each case gets a fresh Harness and the same small tree, steps
 * once, notes version and position, acts, steps again and compares both with the flag in the
 * table. Checking the position too proves that the flag itself is right for the case.
 */
#include "support/Harness.h"

#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;
using namespace facefall::test;

// The version says whether the world placement changed; followers (physics bodies,
// colliders) resync only then. Setting a parent to the values it has, or removing a child,
// leaves the placement of everything under it as it was.
TEST(TransformVersion, BumpedOnlyWhenTheWorldPlacementChanges) {
    struct Case {
        const char* what;
        std::function<void(Transform& parent, Transform& sibling)> act;
        bool moves;
    } cases[] = {
        {"parent set to its own scale", [](Transform& p, Transform&) { p.SetLocalScale(p.localScale()); }, false},
        {"parent set to its own position", [](Transform& p, Transform&) { p.SetPosition(p.position()); }, false},
        {"parent set to its own rect size",
         [](Transform& p, Transform&) {
             p.SetRootRectSize({1080, 1920});
         },
         false},
        {"sibling destroyed", [](Transform&, Transform& s) { Destroy(&s.gameObject()); }, false},
        {"parent scaled",
         [](Transform& p, Transform&) {
             p.SetLocalScale({0.02f, 0.02f, 1});
         },
         true},
        {"parent turned", [](Transform& p, Transform&) { p.SetLocalRotation(10); }, true},
        {"parent moved",
         [](Transform& p, Transform&) {
             p.SetPosition({1, 0, 0});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        GameObject* parent = GameObject::Create("Canvas");
        parent->transform().SetRootRectSize({1080, 1920});
        parent->transform().SetLocalScale({0.01f, 0.01f, 1});
        GameObject* child = GameObject::Create("Piece", &parent->transform());
        // With a rect of its own the child depends on the parent's rect size too, so the rect size
        // case has something it could disturb.
        child->transform().EnableRect();
        child->transform().SetLocalPosition({123.4f, -56.7f, 0});
        GameObject* sibling = GameObject::Create("Other", &parent->transform());
        // Building the tree changes placements as well; the reading is taken after a step so that
        // only the action can account for a difference.
        h.Step();
        const unsigned before = child->transform().version();
        const Vec3 at = child->transform().position();
        c.act(parent->transform(), sibling->transform());
        h.Step();
        EXPECT_EQ(child->transform().version() != before, c.moves);
        // The comparison is exact on purpose: rewriting a parent's own values must not shift the
        // child even by rounding.
        EXPECT_EQ(child->transform().position() != at, c.moves);
    }
}
