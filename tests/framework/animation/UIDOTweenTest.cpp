/*
 * Tests the UI tween sequence on elements built in code: the order and timing of steps, callbacks,
 * interruption, restoring and errors. A helper object records the four callback lists as they
 * fire, which lets a test compare the order of reports. OnStart and OnClose tell that a sequence
 * was begun, StartEvent and CloseEvent that it came to its end. Steps and delays run on unscaled
 * time, so the tests measure with that clock and allow a few frames of slack. Steps are set before
 * the element is activated, because activation plays the opening unless playOnEnable is off.
 */
#include "framework/animation/UIDOTween.h"

#include "engine/assets/AssetFolder.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using facefall::test::AssetFolder;
using facefall::test::Harness;
using QVGame::SingleTween;
using QVGame::TweenType;
using QVGame::UIDOTween;

namespace {

constexpr double FRAME = 1.0 / 60;

// Linear easing makes expected values easy to trace: at half its time a step is half-way.
SingleTween Step(TweenType mode, float delay, float time) {
    SingleTween s;
    s.mode = mode;
    s.delay = delay;
    s.tweenTime = time;
    s.ease = Ease::Linear;
    return s;
}

SingleTween Move(float delay, float time, Vec3 from, Vec3 to) {
    SingleTween s = Step(TweenType::MoveTween, delay, time);
    s.startPos = from;
    s.endPos = to;
    return s;
}

// An element (inactive until Activate) with an image, a text label and whatever the test adds.
struct Element {
    Harness& h;
    GameObject* go = GameObject::Create("Element");
    UIDOTween* tween = nullptr;
    std::vector<std::string> events;

    // The object is switched off before components are added, so nothing wakes until a test has
    // set its steps. The listeners hold this, so an Element must not be copied or moved and has to
    // outlive the frames in which they can fire.
    explicit Element(Harness& harness, bool withGraphics = true) : h(harness) {
        go->SetActive(false);
        if (withGraphics) go->AddComponent<Image>();
        tween = go->AddComponent<UIDOTween>();
        tween->StartEvent.AddListener([this] { Record("StartEvent"); });
        tween->OnStart.AddListener([this] { Record("OnStart"); });
        tween->CloseEvent.AddListener([this] { Record("CloseEvent"); });
        tween->OnClose.AddListener([this] { Record("OnClose"); });
    }
    void Activate() { go->SetActive(true); }
    void Record(const std::string& what) { events.push_back(what); }
    double now() const { return h.engine().unscaledTime(); }
    Vec3 pos() const { return go->transform().localPosition(); }
};

// Runs at least one frame and stops at the first whose unscaled time reaches the goal. It can
// overshoot by up to one frame, which is part of the slack in the checks.
void RunRealFor(Harness& h, double seconds) {
    const double end = h.engine().unscaledTime() + seconds;
    do {
        h.Step();
    } while (h.engine().unscaledTime() + 1e-9 < end);
}

struct LogCapture {
    std::vector<LogEntry> entries;
    // entries is declared first so that it exists when the hook is installed. The former hook is
    // kept here and put back by the destructor.
    Log::Hook previous = Log::SetCaptureHook([this](const LogEntry& e) { entries.push_back(e); });
    ~LogCapture() { Log::SetCaptureHook(previous); }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (auto& e : entries)
            if (e.level == LogLevel::Error) out.push_back(e.message);
        return out;
    }
};

} // namespace

TEST(UIDOTween, WithoutStepsTheEndIsReportedAtOnceThenTheStart) {
    Harness h;
    Element e(h);
    e.Activate();
    EXPECT_EQ(e.events, (std::vector<std::string>{"StartEvent", "OnStart"}));

    e.events.clear();
    // The caller's action comes before the event list, and both come before the OnClose notice,
    // all within the call.
    e.tween->DoCloseTween([&] { e.Record("action"); });
    EXPECT_EQ(e.events, (std::vector<std::string>{"action", "CloseEvent", "OnClose"}));

    // Without the report flags only the start notices run.
    e.events.clear();
    e.tween->IsExecuteStartAction = false;
    e.tween->IsExecuteCloseAction = false;
    e.tween->DoStartTween([&] { e.Record("action"); });
    e.tween->DoCloseTween([&] { e.Record("action"); });
    EXPECT_EQ(e.events, (std::vector<std::string>{"OnStart", "OnClose"}));
}

TEST(UIDOTween, StepsRunOneAfterAnotherEachAfterItsDelay) {
    Harness h;
    h.Step();
    Element e(h);
    // A position that neither step uses, to tell an untouched element from one set to a start.
    e.go->transform().SetLocalPosition({7, 7, 0});
    // The planned times are a wait until 0.1 s, the first move until 0.4 s and the second until
    // 0.6 s. At 0.25 s the first is half-way, x = 150; at 0.5 s the second is half-way, y = 200.
    e.tween->StartSingleTweens = {Move(0.1f, 0.3f, {0, 0, 0}, {300, 0, 0}), Move(0, 0.2f, {0, 100, 0}, {0, 300, 0})};
    double ended = -1;
    e.tween->playOnEnable = false;
    e.Activate();
    const double t0 = e.now();
    e.tween->DoStartTween([&] { ended = e.now(); });
    EXPECT_EQ(e.events, (std::vector<std::string>{"OnStart"}));

    RunRealFor(h, 0.05);
    EXPECT_EQ(e.pos(), Vec3(7, 7, 0)) << "a move step jumps to its start only when it starts";
    RunRealFor(h, 0.2); // 0.25 s: half-way through the first step
    // The tolerance is two frames of travel: 300 units in 0.3 s is 1000 a second, so 2/60 s is
    // about 33. The second step's check allows three frames, which is 50 units.
    EXPECT_NEAR(e.pos().x, 150, 300 * 2 * FRAME / 0.3);
    EXPECT_EQ(e.tween->CurrentIndex(), 0);
    RunRealFor(h, 0.25); // 0.5 s: the second step runs
    EXPECT_EQ(e.tween->CurrentIndex(), 1);
    EXPECT_NEAR(e.pos().y, 200, 200 * 3 * FRAME / 0.2);
    EXPECT_LT(ended, 0);
    RunRealFor(h, 0.2);
    // The sum of the delays and durations, reported in the first frame at or after it: the
    // zero delay before the second step costs the one frame its timer waits.
    EXPECT_GE(ended - t0, 0.6 - 1e-6);
    EXPECT_LE(ended - t0, 0.6 + FRAME + 1e-6);
    EXPECT_EQ(e.pos(), Vec3(0, 300, 0));
    EXPECT_EQ(e.events, (std::vector<std::string>{"OnStart", "StartEvent"}));
    EXPECT_FALSE(e.tween->IsRunning());
    // The index goes back to 0 at the end, so it cannot tell a finished sequence from one in its
    // first step; IsRunning can.
    EXPECT_EQ(e.tween->CurrentIndex(), 0);
}

TEST(UIDOTween, ADelayOfZeroWaitsForTheNextFrame) {
    Harness h;
    Element e(h);
    SingleTween s = Move(0, 1, {50, 0, 0}, {100, 0, 0});
    e.tween->StartSingleTweens = {s};
    e.Activate();
    EXPECT_EQ(e.pos(), Vec3(0, 0, 0)) << "nothing built inside the call";
    h.Step(2);
    // x is 0 until the step is built and then begins at 50, so 50 or more proves that the start
    // was applied.
    EXPECT_GE(e.pos().x, 50);
}

TEST(UIDOTween, ReactivatingMidSequenceRestoresAndStartsAgain) {
    Harness h;
    Element e(h);
    // Position and colour have to be set before the first activation, so that they are what the
    // component captures and later restores.
    e.go->transform().SetLocalPosition({5, 5, 0});
    e.go->GetComponent<Image>()->color = {1, 0, 0, 0.8f};
    SingleTween fade = Step(TweenType::ImageTween, 0, 0.4f);
    fade.startAlpha = 0.2f;
    fade.endAlpha = 1;
    e.tween->StartSingleTweens = {Move(0, 0.4f, {0, 0, 0}, {400, 0, 0}), fade};
    e.Activate();
    RunRealFor(h, 0.2);
    ASSERT_GT(e.pos().x, 100);

    e.go->SetActive(false);
    e.go->SetActive(true);
    EXPECT_EQ(e.pos(), Vec3(5, 5, 0)) << "the captured position is back";
    EXPECT_FLOAT_EQ(e.go->GetComponent<Image>()->color.a, 0.8f) << "the captured colour is back";
    const double restarted = e.now();
    double ended = -1;
    e.tween->StartEvent.AddListener([&] { ended = e.now(); });
    // The first run began 0.2 s earlier and would have ended about 0.6 s from here, so 1.5 s
    // covers its end as well as that of the second run at 0.8 s.
    RunRealFor(h, 1.5);
    EXPECT_EQ(std::count(e.events.begin(), e.events.end(), "StartEvent"), 1) << "the interrupted run never reports";
    EXPECT_NEAR(ended - restarted, 0.8, 3 * FRAME);
}

TEST(UIDOTween, ClosingDoesNotRestoreAndInterruptsTheOpening) {
    Harness h;
    Element e(h);
    e.tween->StartSingleTweens = {Move(0, 0.5f, {0, 0, 0}, {500, 0, 0})};
    SingleTween shrink = Step(TweenType::ScaleTween, 0, 0.2f);
    shrink.startScale = {1, 1, 1};
    shrink.endScale = {0, 0, 1};
    e.tween->EndSingleTweens = {shrink};
    e.Activate();
    RunRealFor(h, 0.25);
    const Vec3 at = e.pos();
    int closed = 0;
    e.tween->DoCloseTween([&] { ++closed; });
    EXPECT_EQ(e.pos(), at) << "closing starts from where the element is";
    // Long enough for the 0.2 s shrink and for the 0.25 s the opening still had to go, so a move
    // left alive would shift the element.
    RunRealFor(h, 0.6);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(e.pos(), at) << "the opening move was killed";
    EXPECT_EQ(std::count(e.events.begin(), e.events.end(), "StartEvent"), 0);
    EXPECT_EQ(e.go->transform().localScale(), Vec3(0, 0, 1));
}

TEST(UIDOTween, EveryKindAppliesItsStartAndReachesItsEnd) {
    struct Case {
        TweenType mode;
        float endAlpha;
        float expectedAlpha; // fading kinds
    };
    // A negative endAlpha stands for 1: both -1 and -0.5 end at full alpha. The checks for move
    // and scale steps use neither alpha, so both are 0 there.
    const Case cases[] = {
        {TweenType::ImageTween, 0.5f, 0.5f},
        {TweenType::ImageTween, -1, 1},
        {TweenType::TextTween, 0.25f, 0.25f},
        {TweenType::TextTween, -0.5f, 1},
        {TweenType::CanvasTween, 0.75f, 0.75f},
        {TweenType::CanvasTween, -1, 1},
        {TweenType::TextMeshPropTween, 0.4f, 0.4f},
        {TweenType::MoveTween, 0, 0},
        {TweenType::ScaleTween, 0, 0},
    };
    for (const Case& c : cases) {
        Harness h;
        // Without the default image, since the test adds its own and keeps the pointer. A text or
        // label is added below just for the kind that needs one; the canvas group is left for the
        // component to add.
        Element e(h, false);
        Image* img = e.go->AddComponent<Image>();
        img->color = {1, 0.5f, 0.25f, 1};
        Text* text = nullptr;
        TextLabel* label = nullptr;
        if (c.mode == TweenType::TextTween) text = e.go->AddComponent<Text>();
        if (c.mode == TweenType::TextMeshPropTween) label = e.go->AddComponent<TextLabel>();
        if (text) text->color = {0.2f, 0.4f, 0.6f, 1};
        if (label) label->color = {0.2f, 0.4f, 0.6f, 1};
        SingleTween s = Step(c.mode, 0, 0.2f);
        s.startAlpha = 0.1f;
        s.endAlpha = c.endAlpha;
        s.startPos = {-50, 10, 0};
        s.endPos = {50, 20, 0};
        s.startScale = {0.5f, 0.5f, 1};
        s.endScale = {2, 3, 1};
        e.tween->StartSingleTweens = {s};
        e.Activate();
        h.Step(2); // the step is built: its start is applied
        const int kind = static_cast<int>(c.mode);
        auto alpha = [&] {
            switch (c.mode) {
            case TweenType::ImageTween:
                return img->color.a;
            case TweenType::TextTween:
                return text->color.a;
            case TweenType::TextMeshPropTween:
                return label->color.a;
            case TweenType::CanvasTween:
                return e.go->GetComponent<CanvasGroup>()->alpha;
            default:
                return 0.f;
            }
        };
        if (c.mode == TweenType::MoveTween) {
            // The reading may be a frame into the step: 100 units in 0.2 s is about 8.3 a frame,
            // inside the tolerance of 10. For the scale, 1.5 / 12 = 0.125 a frame is inside 0.2.
            EXPECT_NEAR(e.pos().x, -50, 10);
        } else if (c.mode == TweenType::ScaleTween) {
            EXPECT_NEAR(e.go->transform().localScale().x, 0.5f, 0.2f);
        } else {
            EXPECT_NEAR(alpha(), 0.1f, 0.15f) << "kind " << kind;
        }
        RunRealFor(h, 0.3);
        if (c.mode == TweenType::MoveTween) {
            EXPECT_EQ(e.pos(), Vec3(50, 20, 0));
        } else if (c.mode == TweenType::ScaleTween) {
            EXPECT_EQ(e.go->transform().localScale(), Vec3(2, 3, 1));
        } else {
            EXPECT_FLOAT_EQ(alpha(), c.expectedAlpha) << "kind " << kind << ", endAlpha " << c.endAlpha;
        }
        // The colour channels stay; only the alpha fades.
        if (text) {
            // Built from three channels, both sides get the same alpha, so it drops out of the
            // comparison.
            EXPECT_EQ(Color(text->color.r, text->color.g, text->color.b), Color(0.2f, 0.4f, 0.6f));
        }
        if (label) {
            EXPECT_EQ(Color(label->color.r, label->color.g, label->color.b), Color(0.2f, 0.4f, 0.6f));
        }
        if (c.mode == TweenType::ImageTween) {
            EXPECT_EQ(Color(img->color.r, img->color.g, img->color.b), Color(1, 0.5f, 0.25f));
        }
        EXPECT_EQ(std::count(e.events.begin(), e.events.end(), "StartEvent"), 1) << "kind " << kind;
    }
}

TEST(UIDOTween, ACanvasStepAddsTheGroupItNeeds) {
    Harness h;
    Element e(h);
    ASSERT_EQ(e.go->GetComponent<CanvasGroup>(), nullptr);
    SingleTween fade = Step(TweenType::CanvasTween, 0, 0.2f);
    fade.startAlpha = 1;
    fade.endAlpha = 0;
    // The canvas step is in the closing list and nothing plays on activation, so the group has to
    // come from the waking and not from a running step.
    e.tween->EndSingleTweens = {fade};
    e.tween->playOnEnable = false;
    e.Activate();
    auto* group = e.go->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr) << "added when the component wakes";
    e.tween->DoCloseTween();
    RunRealFor(h, 0.3);
    EXPECT_FLOAT_EQ(group->alpha, 0);
}

TEST(UIDOTween, TheTimeScaleDoesNotSlowDelaysOrSteps) {
    Harness h;
    // Game time stands still at scale 0, which would freeze a sequence that ran on it. The
    // expected end is 0.2 + 0.3 = 0.5 s after activation.
    h.engine().SetTimeScale(0);
    Element e(h);
    e.tween->StartSingleTweens = {Move(0.2f, 0.3f, {0, 0, 0}, {100, 0, 0})};
    double ended = -1;
    e.tween->StartEvent.AddListener([&] { ended = e.now(); });
    const double t0 = e.now();
    e.Activate();
    RunRealFor(h, 0.7);
    EXPECT_NEAR(ended - t0, 0.5, 3 * FRAME);
    EXPECT_EQ(e.pos(), Vec3(100, 0, 0));
    EXPECT_EQ(h.engine().gameTime(), 0);
}

TEST(UIDOTween, MissingTargetsAndUnknownKindsAreReportedAndStopTheSequence) {
    struct Case {
        int mode;
        std::vector<std::string> errorsAtCreation;
        int errorsPerRun; // logged again by every recover and build
    };
    // A kind that lacks its component is reported once, on waking. The unknown kind 9 is reported
    // twice instead, once on recovering and once on building. The texts are compared whole, so a
    // change of wording in the component has to be made here too.
    const Case cases[] = {
        {0, {"ImageTween类型的UI动画，游戏物体上必须挂载Image组件！"}, 0},
        {1, {"TextTween类型的UI动画，游戏物体上必须挂载Text组件！"}, 0},
        {5, {"TTextMeshPropTween类型的UI动画，游戏物体上必须挂载TextMeshPropTween组件！"}, 0},
        {9, {"不存在的UI动画类型！"}, 2},
    };
    for (const Case& c : cases) {
        Harness h;
        Element e(h, false);
        // Set up before Activate, since the creation errors are logged there.
        LogCapture log;
        SingleTween s = Step(static_cast<TweenType>(c.mode), 0, 0.1f);
        e.tween->StartSingleTweens = {s, Step(TweenType::MoveTween, 0, 0.1f)};
        e.Activate(); // wakes (creation), then recovers and schedules the first step
        // Gives the zero delay time to pass, so that the build of the first step has been tried
        // and its error logged.
        h.Step(3);
        std::vector<std::string> expected = c.errorsAtCreation;
        for (int i = 0; i < c.errorsPerRun; ++i) expected.push_back("不存在的UI动画类型！");
        EXPECT_EQ(log.Errors(), expected) << "mode " << c.mode;
        RunRealFor(h, 0.5);
        EXPECT_EQ(std::count(e.events.begin(), e.events.end(), "StartEvent"), 0) << "mode " << c.mode;
        EXPECT_EQ(e.pos(), Vec3(0, 0, 0)) << "the sequence stopped at the broken step";
    }
}

TEST(UIDOTween, ADestroyedElementReportsNothing) {
    Harness h;
    Element e(h);
    e.tween->StartSingleTweens = {Move(0.1f, 0.2f, {0, 0, 0}, {100, 0, 0})};
    e.tween->EndSingleTweens = {Move(0, 0.2f, {0, 0, 0}, {100, 0, 0})};
    e.Activate();
    RunRealFor(h, 0.15);
    int closed = 0;
    // At 0.15 s the opening is 0.05 s into its move. Closing drops it, so no StartEvent follows,
    // and gives OnClose at once; the destroy then ends the 0.2 s closing before it can report.
    e.tween->DoCloseTween([&] { ++closed; });
    Destroy(e.go);
    RunRealFor(h, 0.5);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(e.events, (std::vector<std::string>{"OnStart", "OnClose"}));

    // A delay pending when the element goes is dropped too.
    Element waiting(h);
    waiting.tween->StartSingleTweens = {Move(0.2f, 0.1f, {0, 0, 0}, {1, 0, 0})};
    waiting.Activate();
    // Destroyed with the whole 0.2 s delay still to run. The 0.5 s after it cover the planned end
    // at 0.3 s, where a surviving timer would have led to a StartEvent.
    Destroy(waiting.go);
    RunRealFor(h, 0.5);
    EXPECT_EQ(waiting.events, (std::vector<std::string>{"OnStart"}));
}

TEST(UIDOTween, StartPositionCopiesToAndFromTheElement) {
    Harness h;
    Element e(h);
    e.tween->playOnEnable = false;
    // Two move steps behind a scale step: both copies have to pass over index 0 and stop at the
    // first move, so index 2 keeps its 99, 99.
    e.tween->StartSingleTweens = {Step(TweenType::ScaleTween, 0, 1), Move(0, 1, {12, 34, 0}, {0, 0, 0}),
                                  Move(0, 1, {99, 99, 0}, {0, 0, 0})};
    e.Activate();
    e.tween->CopyToRect();
    EXPECT_EQ(e.pos(), Vec3(12, 34, 0)) << "the first move step";
    e.go->transform().SetLocalPosition({-3, 4, 0});
    e.tween->RecttoStartPos();
    EXPECT_EQ(e.tween->StartSingleTweens[1].startPos, Vec3(-3, 4, 0));
    EXPECT_EQ(e.tween->StartSingleTweens[2].startPos, Vec3(99, 99, 0));

    SingleTween s;
    s.mode = TweenType::CanvasTween;
    // True when the step's mode is in the list, so an empty list matches no step.
    EXPECT_TRUE(s.CasShow({TweenType::ImageTween, TweenType::CanvasTween}));
    EXPECT_FALSE(s.CasShow({TweenType::MoveTween}));
    EXPECT_FALSE(s.CasShow({}));
}
