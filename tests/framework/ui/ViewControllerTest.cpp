/*
 * Checks how ViewController shows screens by name, keeps track of them and closes them. A shown
 * screen becomes a child of its layer's window, 40 for normal views and 60 for pop-ups, and its
 * name goes into that layer's set. Closing plays the closing sequences the screen has; when the
 * first one ends, the screen is detached, unregistered and destroyed, and the callback is called.
 * A screen without sequences goes through all but the destroy inside the call. The tests watch
 * screens through Refs, which turn false on destruction, and measure closing in real time.
 */
#include "framework/ui/ViewController.h"

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "framework/animation/UIDOTween.h"
#include "framework/ui/ViewFixture.h"
#include "framework/ui/WindowManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

using namespace engine;
using facefall::test::ViewFixture;
using KWGameUtil::ViewController;
using KWGameUtil::WindowManager;

namespace {

// Still on its window: drawn and hit by the pointer.
bool OnWindow(const Ref<GameObject>& view, int layer) {
    // The Ref is tested first, since a destroyed view has no transform to ask. A closed view that
    // still exists fails on its parent instead.
    return view && view->transform().parent() == &WindowManager::GetWindow(layer)->transform();
}

// Closes `name` and records the real time of every call of the callback.
struct CloseProbe {
    // Held by reference, so the fixture has to outlive the probe.
    ViewFixture& f;
    std::vector<double> calls;
    void Close(const std::string& name) {
        // The callback keeps a pointer to this probe, so the probe must stay where it is until the
        // close is over. Repeated closes write to the same list, whose size is the number of
        // callbacks in all.
        ViewController::CloseView(name, [this] { calls.push_back(f.realTime()); });
    }
};

} // namespace

TEST(ViewController, NormalViewsShareLayer40AndStackInShowOrder) {
    ViewFixture f;
    Ref<GameObject> plain = ViewController::ShowNormalView("Plain");
    Ref<GameObject> other = ViewController::ShowNormalView("Other");
    ASSERT_TRUE(plain && other);
    GameObject* window = WindowManager::GetWindow(ViewController::QV_NORMAL_CANVAS_LAYER);
    EXPECT_EQ(window->Name(), "Window(40)");
    EXPECT_EQ(plain->transform().parent(), &window->transform());
    // Shown second, so it is the second child of the window, after Plain at index 0.
    EXPECT_EQ(other->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(ViewController::GetView("Other").Get(), other.Get());
    // A set is ordered by name and says nothing about the order of showing; the sibling index
    // above does.
    EXPECT_EQ(ViewController::LayerViews(40), (std::set<std::string>{"Other", "Plain"}));

    Ref<GameObject> pop = ViewController::ShowPopUpView("FadeOut");
    EXPECT_EQ(pop->transform().parent()->gameObject().Name(), "Window(60)");
    EXPECT_EQ(ViewController::LayerViews(60), (std::set<std::string>{"FadeOut"}));
}

TEST(ViewController, ShowingAnOpenNameAgainReplacesItWithoutItsClosingSequence) {
    ViewFixture f;
    Ref<GameObject> first = ViewController::ShowNormalView("FadeOut");
    auto* tween = first->GetComponent<QVGame::UIDOTween>();
    int closeEvents = 0;
    // The listener sits on the first copy, the one about to be replaced, and would count its
    // closing sequence if that were played.
    tween->OnClose.AddListener([&] { ++closeEvents; });

    Ref<GameObject> second = ViewController::ShowNormalView("FadeOut");
    ASSERT_TRUE(second);
    EXPECT_NE(first.Get(), second.Get());
    // The name already belongs to the new copy, although the old one is destroyed only in the step
    // below.
    EXPECT_EQ(ViewController::GetView("FadeOut").Get(), second.Get());
    f.h.Step();
    EXPECT_FALSE(first) << "gone at the end of the frame";
    EXPECT_EQ(closeEvents, 0) << "no closing sequence was played";
    // Removing the old copy must not take away the name it shares with the new one.
    EXPECT_EQ(ViewController::LayerViews(40), (std::set<std::string>{"FadeOut"}));
}

TEST(ViewController, AScreenWithoutTweensClosesInsideTheCall) {
    ViewFixture f;
    Ref<GameObject> plain = ViewController::ShowNormalView("Plain");
    bool called = false;
    // The order is checked inside the callback, because after the call it could no longer be seen
    // what came first.
    ViewController::CloseView("Plain", [&] {
        called = true;
        EXPECT_EQ(plain->transform().parent(), nullptr) << "detached before the callback";
        EXPECT_FALSE(ViewController::GetView("Plain")) << "unregistered before the callback";
    });
    EXPECT_TRUE(called);
    EXPECT_TRUE(ViewController::LayerViews(40).empty());
    // Only the destroy is left for the step; detaching, unregistering and the callback were done
    // within CloseView.
    f.h.Step();
    EXPECT_FALSE(plain);
}

TEST(ViewController, AOneStepClosingSequenceKeepsTheScreenVisibleUntilItEnds) {
    ViewFixture f;
    Ref<GameObject> view = ViewController::ShowNormalView("FadeOut");
    f.h.Step();
    CloseProbe probe{f, {}};
    const double closedAt = f.realTime();
    probe.Close("FadeOut");
    // 0.25 s is short of the 0.3 s fade; the 0.1 s further down brings the total to 0.35 s and
    // past its end.
    f.RunRealFor(0.25);
    EXPECT_TRUE(OnWindow(view, 40)) << "still shown while the fade runs";
    EXPECT_TRUE(probe.calls.empty());
    EXPECT_EQ(ViewController::GetView("FadeOut").Get(), view.Get());
    f.RunRealFor(0.1);
    ASSERT_EQ(probe.calls.size(), 1u);
    // The callback can only come on a frame, so the tolerance is 2.5 frames of 1/60 s, about 0.042
    // s.
    EXPECT_NEAR(probe.calls[0] - closedAt, 0.3, 2.5 / 60);
    EXPECT_FALSE(view) << "detached and destroyed";
    // Runs on well past the end to show that the callback is not repeated.
    f.RunRealFor(0.5);
    EXPECT_EQ(probe.calls.size(), 1u);
}

TEST(ViewController, TheFirstClosingSequenceToEndClosesTheScreenOnce) {
    ViewFixture f;
    Ref<GameObject> view = ViewController::ShowNormalView("TwoClosers");
    f.h.Step();
    CloseProbe probe{f, {}};
    const double closedAt = f.realTime();
    probe.Close("TwoClosers");
    // 0.15 s lies between the 0.1 s of the inactive child's sequence and the 0.2 s of the quickest
    // active one.
    f.RunRealFor(0.15);
    EXPECT_TRUE(probe.calls.empty()) << "the 0.1 s sequence on an inactive child is not played";
    f.RunRealFor(0.5);
    ASSERT_EQ(probe.calls.size(), 1u);
    EXPECT_NEAR(probe.calls[0] - closedAt, 0.2, 2.5 / 60);

    // Two sequences that end in the same frame still close once.
    Ref<GameObject> again = ViewController::ShowNormalView("TwoClosers");
    // Brings the sequence on Long down to the 0.2 s of the other one. It is set before the close,
    // which plays it.
    again->transform().Find("Long")->gameObject().GetComponent<QVGame::UIDOTween>()->EndSingleTweens[0].tweenTime =
        0.2f;
    f.h.Step();
    probe.calls.clear();
    probe.Close("TwoClosers");
    f.RunRealFor(0.5);
    EXPECT_EQ(probe.calls.size(), 1u);
}

TEST(ViewController, ClosingTwiceRestartsTheSequenceAndClosesOnce) {
    ViewFixture f;
    Ref<GameObject> view = ViewController::ShowNormalView("FadeOut");
    f.h.Step();
    CloseProbe probe{f, {}};
    probe.Close("FadeOut");
    f.RunRealFor(0.2);
    const double secondAt = f.realTime();
    probe.Close("FadeOut");
    // This is 0.45 s after the first close, past the 0.3 s it would have needed, but only 0.25 s
    // into the second run.
    f.RunRealFor(0.25);
    EXPECT_TRUE(probe.calls.empty()) << "the first run was cut short and never reports";
    EXPECT_TRUE(OnWindow(view, 40));
    f.RunRealFor(0.5);
    ASSERT_EQ(probe.calls.size(), 1u);
    // Measured from the second close, as the sequence started over from its beginning.
    EXPECT_NEAR(probe.calls[0] - secondAt, 0.3, 2.5 / 60);
}

TEST(ViewController, ShowingANameAgainAsItsOldCopyFinishesClosingKeepsTheNewCopy) {
    ViewFixture f;
    ViewController::ShowNormalView("FadeOut");
    f.h.Step();
    // Frames from CloseView to the end of the closing sequence.
    CloseProbe probe{f, {}};
    probe.Close("FadeOut");
    int frames = 0;
    // Counts how many frames a closing takes. The limit of 600 keeps a sequence that never ends
    // from hanging the test; the assertion after the loop then fails.
    while (probe.calls.empty() && frames < 600) {
        f.h.Step();
        ++frames;
    }
    ASSERT_EQ(probe.calls.size(), 1u);

    Ref<GameObject> old = ViewController::ShowNormalView("FadeOut");
    f.h.Step();
    probe.calls.clear();
    probe.Close("FadeOut");
    // One frame less than measured, so that the old copy's sequence would end in the very next
    // step.
    f.h.Step(frames - 1);
    // The last frame of the old copy's closing: the name is shown again before the tweens run.
    Ref<GameObject> fresh;
    bool showAgain = true;
    const Engine::HookId hook = f.h.engine().AddHook(Phase::UiEvents, [&] {
        // exchange hands back the old value and leaves false, so the view is shown once even if
        // the hook runs again.
        if (std::exchange(showAgain, false)) fresh = ViewController::ShowNormalView("FadeOut");
    });
    f.h.Step();
    // The hook refers to local variables of this test, so it goes as soon as its frame is over.
    f.h.engine().RemoveHook(hook);
    EXPECT_TRUE(probe.calls.empty()) << "the replaced copy's close-out calls nothing";
    EXPECT_FALSE(old);
    ASSERT_TRUE(fresh);
    // The end of the old closing has to tell the two copies apart; going by the name alone, it
    // would close the new one.
    EXPECT_EQ(ViewController::GetView("FadeOut").Get(), fresh.Get());
    EXPECT_TRUE(OnWindow(fresh, 40));
    EXPECT_EQ(ViewController::LayerViews(40), (std::set<std::string>{"FadeOut"}));

    // The new copy closes as any other.
    probe.Close("FadeOut");
    f.RunRealFor(0.5);
    EXPECT_EQ(probe.calls.size(), 1u);
    EXPECT_FALSE(fresh);
}

TEST(ViewController, ClosingWhatIsNotOpenOrNeverReportsDoesNothing) {
    ViewFixture f;
    int calls = 0;
    ViewController::CloseView("Plain", [&] { ++calls; });
    ViewController::CloseView("NeverShown", {});

    // Destroyed by other means: nothing happens either.
    Ref<GameObject> plain = ViewController::ShowNormalView("Plain");
    Destroy(plain.Get());
    // The step carries out the destroy, so the close below meets a name whose object is already
    // gone.
    f.h.Step();
    ViewController::CloseView("Plain", [&] { ++calls; });
    EXPECT_EQ(calls, 0);

    // A closing sequence that does not report its end keeps the screen for ever.
    Ref<GameObject> silent = ViewController::ShowNormalView("Silent");
    ViewController::CloseView("Silent", [&] { ++calls; });
    f.RunRealFor(1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(OnWindow(silent, 40));
    EXPECT_EQ(f.Count(LogLevel::Error), 0) << f.Problems();
}

TEST(ViewController, ClosingAScreenDestroyedEarlierInTheFrameDoesNothing) {
    // With a closing sequence or without, a screen already destroyed is closed by no one.
    for (const char* name : {"Plain", "FadeOut"}) {
        SCOPED_TRACE(name);
        ViewFixture f;
        Ref<GameObject> view = ViewController::ShowNormalView(name);
        f.h.Step();
        // The destroy is only queued here. No step follows before CloseView, so the close meets an
        // object that is on its way out but not yet gone.
        Destroy(view.Get());
        int calls = 0;
        ViewController::CloseView(name, [&] { ++calls; });
        f.RunRealFor(1.0);
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(view);
        EXPECT_EQ(ViewController::LayerViews(40), std::set<std::string>{name}) << "the bookkeeping is left as it was";
        EXPECT_EQ(f.Count(LogLevel::Error), 0) << f.Problems();
    }
}

TEST(ViewController, AMissingTemplateFailsTheShowWithOneError) {
    ViewFixture f;
    // The second round, with a cleared log, shows that a repeated failure is reported again, and
    // again only once.
    for (int i = 0; i < 2; ++i) {
        f.log.clear();
        EXPECT_FALSE(ViewController::ShowNormalView("NoSuchView"));
        ASSERT_EQ(f.Count(LogLevel::Error), 1);
        EXPECT_NE(f.Problems().find("NoSuchView"), std::string::npos);
    }
    EXPECT_TRUE(ViewController::LayerViews(40).empty()) << "a failed show is not bookkept";
    EXPECT_TRUE(ViewController::ShowNormalView("Plain")) << "the game goes on";
}

TEST(ViewController, ClosingTweensRunInRealTime) {
    ViewFixture f;
    Ref<GameObject> view = ViewController::ShowNormalView("FadeOut");
    f.h.Step();
    // Game time stands still from here on, so a tween that ran on scaled time would never end.
    f.h.engine().SetTimeScale(0);
    CloseProbe probe{f, {}};
    const double closedAt = f.realTime();
    probe.Close("FadeOut");
    f.RunRealFor(0.5);
    ASSERT_EQ(probe.calls.size(), 1u);
    EXPECT_NEAR(probe.calls[0] - closedAt, 0.3, 2.5 / 60);
}

TEST(ViewController, InitControllerSetsUpBothLayerWindows) {
    ViewFixture f;
    ViewController::InitController();
    for (int layer : {ViewController::QV_NORMAL_CANVAS_LAYER, ViewController::QV_POPUP_CANVAS_LAYER}) {
        GameObject* w = WindowManager::GetWindow(layer);
        auto* canvas = w->GetComponent<Canvas>();
        EXPECT_EQ(canvas->renderMode, CanvasRenderMode::ScreenSpaceCamera);
        // The layer number is also the sorting order, which puts the pop-up window at 60 above the
        // normal one at 40.
        EXPECT_EQ(canvas->sortingOrder, layer);
        EXPECT_FLOAT_EQ(canvas->planeDistance, 100);
        // This is the layer of the game object, the same for both windows, and not the window's
        // number from the loop.
        EXPECT_EQ(w->layer(), 5);
        auto* scaler = w->GetComponent<CanvasScaler>();
        EXPECT_EQ(scaler->screenMatchMode, ScreenMatchMode::Expand);
        EXPECT_EQ(scaler->referenceResolution, Vec2(1080, 1920));
    }
}
