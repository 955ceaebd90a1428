/*
 * Records the messages components receive and compares their order with what the engine promises,
 * from creation through enabling, starting and updating to destruction. Small components append a
 * line to one shared event list as they are called, and each test steps the harness frame by frame
 * and reads the list back. Because the list is global, it has to be cleared before a test relies
 * on it. The last test runs a fresh engine for each phase from which an object can be destroyed.
 */
#include "engine/core/Engine.h"
#include "engine/tween/Timer.h"
#include "engine/tween/Tweens.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace engine;
using facefall::test::Harness;

namespace {
std::vector<std::string> gEvents;

// Awake and OnEnable run inside AddComponent, before the caller can set `tag`, so they are logged
// as "p." even for a probe that is renamed right afterwards.
class Probe : public Component {
public:
    std::string tag = "p";
    void Awake() override { gEvents.push_back(tag + ".Awake"); }
    void OnEnable() override { gEvents.push_back(tag + ".OnEnable"); }
    void Start() override { gEvents.push_back(tag + ".Start"); }
    void FixedUpdate() override { gEvents.push_back(tag + ".FixedUpdate"); }
    void Update() override { gEvents.push_back(tag + ".Update"); }
    void LateUpdate() override { gEvents.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { gEvents.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { gEvents.push_back(tag + ".OnDestroy"); }
};

// Creates an object while the engine is handing out starts; the extra event shows which messages
// arrived before Start returned.
class Spawner : public Component {
public:
    void Start() override {
        GameObject* o = GameObject::Create("child");
        auto* p = o->AddComponent<Probe>();
        p->tag = "spawned";
        gEvents.push_back("Spawner.after-create");
    }
};

// The events without `tag`'s fixed updates, which a first frame runs or not depending on
// whether its frame delta reaches Time::FIXED_DELTA; where there is one, it must follow the
// component's start directly (starts come before the fixed steps of the same frame).
std::vector<std::string> WithoutFirstFrameFixedUpdate(const std::vector<std::string>& events, const std::string& tag) {
    std::vector<std::string> out;
    for (const std::string& e : events) {
        if (e == tag + ".FixedUpdate") {
            // The last event kept, not the last one seen: dropped fixed updates are not added to
            // `out`, so several in a row all find the same start before them.
            const std::string before = out.empty() ? "" : out.back();
            EXPECT_EQ(before, tag + ".Start") << "a fixed update comes right after the start";
            continue;
        }
        out.push_back(e);
    }
    return out;
}

struct LifecycleTest : ::testing::Test {
    // Runs after `h` is built, so the list starts empty whatever the previous test's engine or
    // this one's setup wrote to it.
    void SetUp() override { gEvents.clear(); }
    Harness h;
};
} // namespace

TEST_F(LifecycleTest, OrderFromCreationToDestruction) {
    GameObject* o = GameObject::Create("A");
    o->AddComponent<Probe>();
    // Marks where AddComponent has returned: the awake and enable messages must already stand
    // before it, the start after it.
    gEvents.push_back("creator-returns");
    h.Step();
    Destroy(o);
    gEvents.push_back("destroy-called");
    h.Step();
    const std::vector<std::string> expected = {
        "p.Awake", "p.OnEnable", "creator-returns",
        // frame 1: start, (a fixed step where the frame reaches one,) update, late update
        "p.Start", "p.Update", "p.LateUpdate", "destroy-called",
        // frame 2: a destroyed component gets no more updates; it goes at the end of the frame
        "p.OnDisable", "p.OnDestroy"};
    EXPECT_EQ(WithoutFirstFrameFixedUpdate(gEvents, "p"), expected);
}

TEST_F(LifecycleTest, ObjectsMadeInsideStartStartInTheSameFrameAfterTheirCreatorReturns) {
    GameObject::Create("S")->AddComponent<Spawner>();
    h.Step();
    // The first two carry the default tag because the spawner renames its probe only after
    // AddComponent.
    const std::vector<std::string> expected = {"p.Awake",       "p.OnEnable",     "Spawner.after-create",
                                               "spawned.Start", "spawned.Update", "spawned.LateUpdate"};
    EXPECT_EQ(WithoutFirstFrameFixedUpdate(gEvents, "spawned"), expected);
}

TEST_F(LifecycleTest, DestroyedObjectIsThereForLookupsAndReferencesUntilTheFrameEndsThenNone) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    Probe* probe = child->AddComponent<Probe>();
    // References to the parent, the child, a component and a transform, to show that all of them
    // turn empty at the same moment.
    Ref<GameObject> rp(parent), rc(child);
    Ref<Probe> rprobe(probe);
    Ref<Transform> rt(&child->transform());
    h.Step();
    Destroy(parent);
    // References and lookups agree: still there until the end of the frame.
    EXPECT_TRUE(rp && rc && rprobe && rt);
    // Destroying the parent marks everything below it at once, though the objects stay until the
    // frame ends.
    EXPECT_TRUE(parent->IsDestroyQueued() && child->IsDestroyQueued() && probe->IsDestroyQueued());
    EXPECT_FALSE(probe->IsActiveAndEnabled()) << "it takes part in nothing";
    EXPECT_EQ(GameObject::Find("child"), child);
    EXPECT_EQ(parent->transform().Find("child"), &child->transform());
    EXPECT_EQ(child->GetComponent<Probe>(), probe);
    EXPECT_EQ(child->GetComponents<Probe>().size(), 1u);
    EXPECT_EQ(h.scene().FindObjectsOfType<Probe>().size(), 1u);
    h.Step();
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rc) << "children go with their parent";
    EXPECT_FALSE(rprobe);
    EXPECT_FALSE(rt);
    EXPECT_EQ(GameObject::Find("child"), nullptr);
    EXPECT_EQ(h.scene().ObjectCount(), 0u);
    EXPECT_EQ(h.scene().roots().size(), 0u);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    GameObject* o = GameObject::Create("A");
    Ref<Probe> p(o->AddComponent<Probe>());
    h.Step();
    Destroy(p.Get());
    h.Step();
    EXPECT_FALSE(p);
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    // Only the component is gone; its object still counts in the scene.
    EXPECT_EQ(h.scene().ObjectCount(), 1u);
}

TEST_F(LifecycleTest, InactiveObjectsWakeOnFirstActivationAndDisableWithTheirParent) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    // Switched off before the probe is added, so AddComponent sends no Awake or OnEnable.
    child->SetActive(false);
    child->AddComponent<Probe>();
    h.Step();
    EXPECT_TRUE(gEvents.empty()) << "no messages while inactive";
    child->SetActive(true);
    h.Step();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own switch is untouched; it is inactive only through its parent.
    EXPECT_TRUE(child->activeSelf());
    h.Step();
    // The fixed update is expected by name here, since this is not the engine's first frame. The
    // last step, with the parent off, adds nothing after the disable.
    const std::vector<std::string> expected = {"p.Awake",  "p.OnEnable",   "p.Start",    "p.FixedUpdate",
                                               "p.Update", "p.LateUpdate", "p.OnDisable"};
    EXPECT_EQ(gEvents, expected);
}

TEST_F(LifecycleTest, DisabledComponentStartsTheFrameAfterItIsEnabledHoweverLongItWaited) {
    GameObject* o = GameObject::Create("A");
    auto* p = o->AddComponent<Probe>();
    // Switched off before the first frame, so the start is still owed and stays owed through the
    // five frames below.
    p->SetEnabled(false);
    h.Step(5);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.OnDisable"}));
    gEvents.clear();
    p->SetEnabled(true);
    h.Step();
    const std::vector<std::string> expected = {"p.OnEnable", "p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"};
    EXPECT_EQ(gEvents, expected);
}

namespace {
/// In its update, switches the others on and off and itself off.
class Switcher : public Component {
public:
    std::vector<Component*> enable, disable;
    void Update() override {
        gEvents.push_back("switcher.Update");
        if (enable.empty()) return;
        for (Component* c : enable) c->SetEnabled(true);
        for (Component* c : disable) c->SetEnabled(false);
        SetEnabled(false);
    }
};
} // namespace

TEST_F(LifecycleTest, AnUpdatePassReachesWhatJoinsAheadOfItAndKeepsTheOrderOfAttachment) {
    GameObject* o = GameObject::Create("A");
    auto probe = [&](const char* tag) {
        auto* p = o->AddComponent<Probe>();
        p->tag = tag;
        return p;
    };
    Probe* before = probe("before");
    auto* switcher = o->AddComponent<Switcher>();
    Probe* after = probe("after");
    Probe* leaving = probe("leaving");
    probe("next");
    // Gets every start out of the way with all five components enabled, before the order of
    // updates is tested.
    h.Step();
    before->SetEnabled(false);
    after->SetEnabled(false);
    switcher->enable = {before, after};
    switcher->disable = {leaving};
    gEvents.clear();
    h.Step();
    // Keeps only the Update lines, as enabling and disabling log events of their own.
    auto updates = [] {
        std::vector<std::string> out;
        for (const std::string& e : gEvents)
            if (e.ends_with(".Update")) out.push_back(e);
        return out;
    };
    // Enabled behind the pass: its turn is gone; ahead of it: it gets it; switched off, and
    // the switcher switching itself off, skips nobody else.
    EXPECT_EQ(updates(), (std::vector<std::string>{"switcher.Update", "after.Update", "next.Update"}));
    gEvents.clear();
    h.Step();
    // Enabled again, each keeps its place by attachment.
    EXPECT_EQ(updates(), (std::vector<std::string>{"before.Update", "after.Update", "next.Update"}));
}

TEST_F(LifecycleTest, DestroyInsideOnDestroyIsSafe) {
    struct Chain : Component {
        Ref<GameObject> next;
        // Queues another object while the engine is already carrying out the destructions at the
        // end of the frame.
        void OnDestroy() override { Destroy(next); }
    };
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->AddComponent<Chain>()->next = Ref<GameObject>(b);
    Ref<GameObject> rb(b);
    Destroy(a);
    h.Step();
    // One step is enough for both: what is queued during the destructions goes in the same frame.
    EXPECT_FALSE(rb);
}

TEST_F(LifecycleTest, TimedDestroyHappensAtTheGivenGameTime) {
    GameObject* a = GameObject::Create("a");
    Ref<GameObject> r(a);
    Destroy(a, 0.5f);
    h.RunFor(0.45);
    EXPECT_TRUE(r);
    // 0.45 s + 0.06 s = 0.51 s, just past the 0.5 s asked for.
    h.RunFor(0.06);
    EXPECT_FALSE(r);
}

TEST_F(LifecycleTest, PersistentRootsSurviveASceneClear) {
    GameObject* keep = GameObject::Create("keep");
    GameObject* child = GameObject::Create("child", &keep->transform());
    // Asked for the child, but it is the whole tree that is kept: the reference checked below is
    // to the root.
    DontDestroyOnLoad(child);
    GameObject* lose = GameObject::Create("lose");
    Ref<GameObject> rk(keep), rl(lose);
    h.scene().Clear();
    EXPECT_TRUE(rk);
    // Clear works at once; no frame has to end before the reference is empty.
    EXPECT_FALSE(rl);
}

TEST_F(LifecycleTest, FindsByNameAndPath) {
    GameObject* root = GameObject::Create("GameView");
    GameObject* button = GameObject::Create("BoomButton", &root->transform());
    GameObject* count = GameObject::Create("CountText", &button->transform());
    // Transform::Find follows a path of child names down from its own object, while
    // GameObject::Find looks for a name in the whole scene.
    EXPECT_EQ(root->transform().Find("BoomButton/CountText"), &count->transform());
    EXPECT_EQ(root->transform().Find("BoomButton/Missing"), nullptr);
    EXPECT_EQ(GameObject::Find("CountText"), count);
    button->SetActive(false);
    // CountText was not switched off itself; its inactive parent is enough to hide it.
    EXPECT_EQ(GameObject::Find("CountText"), nullptr) << "Find sees active objects only";
    EXPECT_EQ(h.scene().FindRoot("GameView"), root);
    EXPECT_NE(root->GetInstanceID(), button->GetInstanceID());
    EXPECT_EQ(root->GetHashCode(), root->GetInstanceID());
}

namespace {
constexpr float THREE_FRAMES_S = 3.f / 60.f;

/// Runs a routine every frame, a tween and a timer that both end in frame 3, and notes each
/// step as "victim.<what>".
class Busy : public Component {
public:
    float x = 0;
    void Update() override { gEvents.push_back("victim.update"); }
    void LateUpdate() override { gEvents.push_back("victim.late"); }
    // Waits before it logs, so its first line comes from a later frame and not from Begin. It has
    // no end of its own and runs until its component is gone.
    Routine EveryFrame() {
        for (;;) {
            co_await NextFrame();
            gEvents.push_back("victim.routine");
        }
    }
    // Called by the test and not from Start, so the test decides whose routine and tween are
    // registered first.
    void Begin() {
        StartRoutine(EveryFrame());
        // The component is passed as the tween's target and as the timer's owner, which is what
        // ties both to the victim's life.
        Tweens::To<float>(
            this, [this] { return x; },
            [this](const float& v) {
                x = v;
                gEvents.push_back("victim.tween");
            },
            100.f, THREE_FRAMES_S)
            .OnComplete([] { gEvents.push_back("victim.tween.complete"); });
        Timer::Start(
            *this, THREE_FRAMES_S, [] { gEvents.push_back("victim.timer"); }, false);
    }
};

/// Destroys the victim in frame 3 from the phase under test; what it starts runs before the
/// victim's own routine and tween in their phases.
class Killer : public Component {
public:
    // Only the phase chosen here destroys the victim; the others do nothing.
    enum class From { FixedUpdate, Update, Routine, TweenCompletion };
    From from = From::Update;
    Ref<GameObject> victim;
    void FixedUpdate() override {
        if (from == From::FixedUpdate && Time::FrameCount() == 3) Kill();
    }
    void Update() override {
        if (from == From::Update && Time::FrameCount() == 3) Kill();
    }
    // Checks the frame count after each wait, so it kills in frame 3 from within the routine
    // phase.
    Routine KillInFrame3() {
        while (Time::FrameCount() < 3) co_await NextFrame();
        Kill();
    }
    void Begin() {
        if (from == From::Routine) StartRoutine(KillInFrame3());
        // Due in the same frame as the victim's tween but registered earlier, so it completes
        // first. Its target is the killer, so the victim's end does not concern it.
        if (from == From::TweenCompletion) Tweens::DelayedCall(THREE_FRAMES_S, [this] { Kill(); }).SetTarget(this);
    }
    void Kill() {
        // Logged before the call, so that anything Destroy itself sets off would count as coming
        // after it.
        gEvents.push_back("destroy");
        Destroy(victim);
    }
};
} // namespace

TEST(LifecycleDestroy, NothingOfADestroyedObjectRunsAfterTheDestroyCallWhateverPhaseCallsIt) {
    const std::pair<Killer::From, const char*> phases[] = {{Killer::From::FixedUpdate, "a fixed update"},
                                                           {Killer::From::Update, "an update"},
                                                           {Killer::From::Routine, "a routine"},
                                                           {Killer::From::TweenCompletion, "a tween's completion"}};
    for (auto [from, phase] : phases) {
        // A new engine for each phase, as the killer acts on frame count 3 and must start counting
        // afresh.
        Harness own;
        gEvents.clear();
        auto* killer = GameObject::Create("killer")->AddComponent<Killer>();
        GameObject* victimObject = GameObject::Create("victim");
        auto* victim = victimObject->AddComponent<Busy>();
        killer->from = from;
        killer->victim = Ref<GameObject>(victimObject);
        killer->Begin(); // first: its routine and tween run before the victim's
        victim->Begin();
        // The victim dies in frame 3; the fourth frame would show anything left running.
        own.Step(4);
        const auto destroyed = std::find(gEvents.begin(), gEvents.end(), "destroy");
        ASSERT_NE(destroyed, gEvents.end()) << phase;
        // Shows that the victim was at work until then; otherwise an empty rest of the list would
        // prove nothing.
        EXPECT_NE(std::find(gEvents.begin(), destroyed, "victim.routine"), destroyed) << "it ran before";
        // That covers the rest of frame 3 as well: the victim's late update, its tween's
        // completion and its timer were all still due.
        EXPECT_EQ(std::vector<std::string>(destroyed + 1, gEvents.end()), std::vector<std::string>{})
            << "destroyed from " << phase;
        // Only the killer is left.
        EXPECT_EQ(own.scene().ObjectCount(), 1u);
    }
}
