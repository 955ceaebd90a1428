// Lookups by type remember, per pair of types, whether one is the other; what they find must
// still follow the object's components as they are: first in order, base classes and
// interfaces beside Component included, components added later found, destroyed ones gone
// after the frame.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

using namespace engine;
using facefall::test::Harness;

namespace {

class Shape : public Component {};
class Round : public Shape {};
class Square : public Shape {};
/// An interface that is not a component, as the pointer handlers are.
class Clickable {
public:
    virtual ~Clickable() = default;
    virtual int Clicks() const = 0;
};
class Button final : public Square, public Clickable {
public:
    int Clicks() const override { return 3; }
};
class Other : public Component {};

} // namespace

TEST(ComponentLookup, FindsTheFirstMatchInOrderAcrossDynamicTypes) {
    Harness h;
    // Asked twice: the second round answers from what the first one learnt.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GameObject* a = GameObject::Create("a");
        Other* other = a->AddComponent<Other>();
        Round* round1 = a->AddComponent<Round>();
        Button* button = a->AddComponent<Button>();
        EXPECT_EQ(a->GetComponent<Shape>(), round1);
        EXPECT_EQ(a->GetComponent<Square>(), button);
        EXPECT_EQ(a->GetComponent<Round>(), round1);
        EXPECT_EQ(a->GetComponent<Other>(), other);
        EXPECT_EQ(a->GetComponent<Component>(), &a->transform());
        Clickable* c = a->GetComponent<Clickable>();
        ASSERT_EQ(c, static_cast<Clickable*>(button)) << "an interface beside Component";
        EXPECT_EQ(c->Clicks(), 3);
        EXPECT_EQ((a->GetComponents<Shape>()), (std::vector<Shape*>{round1, button}));

        GameObject* b = GameObject::Create("b");
        EXPECT_EQ(b->GetComponent<Shape>(), nullptr);
        EXPECT_EQ(b->GetComponent<Clickable>(), nullptr);
        Button* later = b->AddComponent<Button>();
        EXPECT_EQ(b->GetComponent<Shape>(), later) << "added after a lookup that found none";
        EXPECT_EQ(b->GetComponent<Clickable>(), static_cast<Clickable*>(later));
        EXPECT_EQ(b->GetComponent<Round>(), nullptr);
        Destroy(a);
        Destroy(b);
        h.Step();
    }
}

TEST(ComponentLookup, DestroyedComponentIsFoundUntilTheFrameEndsThenTheNextMatch) {
    Harness h;
    GameObject* o = GameObject::Create("o");
    Round* first = o->AddComponent<Round>();
    Square* second = o->AddComponent<Square>();
    h.Step();
    Destroy(first);
    EXPECT_EQ(o->GetComponent<Shape>(), first) << "still there until the end of the frame";
    h.Step();
    EXPECT_EQ(o->GetComponent<Shape>(), second);
    EXPECT_EQ(o->GetComponent<Round>(), nullptr);
}
