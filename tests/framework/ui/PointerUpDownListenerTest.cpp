#include "framework/ui/PointerUpDownListener.h"
#include "framework/ui/UiScene.h"
#include "support/Harness.h"

#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace engine;
using namespace KWGameUtil;
using facefall::test::Harness;

namespace {

constexpr float kCentreX = 540, kCentreY = 960;

/// One call of the repeat: frames after the press that started it, and the step passed.
struct Call {
    long long frame;
    int step;
    bool operator==(const Call&) const = default;
};

void PrintTo(const Call& c, std::ostream* os) { *os << "{frame " << c.frame << ", step " << c.step << "}"; }

/// A "+" button whose press starts the repeat (as a caller would wire it), at 60 frames per
/// second; every call is recorded with its frame.
class HeldButton {
public:
    explicit HeldButton(int maxCount = 5) {
        canvas = facefall::test::MakeUiCanvas();
        object = facefall::test::MakeUiElement(canvas, "Plus", {0, 0}, {200, 200});
        button = object->AddComponent<Button>();
        listener = PointerUpDownListener::Get(object);
        listener->onDown.Add([this, maxCount](GameObject&, const PointerEventData&) {
            pressFrame = h.frame();
            listener->DoAutoUpgrade(Ref<Button>(button), Recorder(), maxCount);
        });
        h.Step();
    }
    std::function<void(int)> Recorder() {
        return [this](int step) { calls.push_back({h.frame() - pressFrame, step}); };
    }
    void Press() {
        h.Down(kCentreX, kCentreY);
        h.Step();
    }
    /// Runs frames until `frames` frames after the press have passed.
    void RunUntilFrame(long long frames) {
        while (h.frame() - pressFrame < frames) h.Step();
    }

    Harness h;
    GameObject* canvas = nullptr;
    GameObject* object = nullptr;
    Button* button = nullptr;
    PointerUpDownListener* listener = nullptr;
    long long pressFrame = 0;
    std::vector<Call> calls;
};

/// The repeat while held with m = 5: 0.2, 0.35, 0.45, 0.5 s (frames 12, 21, 27, 30), the
/// next frame, then one a frame with the step rising every third frame up to 5.
std::vector<Call> HeldTimeline(int maxStep, long long lastFrame) {
    std::vector<Call> calls{{12, 1}, {21, 1}, {27, 1}, {30, 1}, {31, 1}};
    for (long long f = 32; f <= lastFrame; ++f) calls.push_back({f, std::min(maxStep, 2 + int(f - 32) / 3)});
    return calls;
}

} // namespace

TEST(PointerUpDownListener, HeldButtonRepeatsOnTheSinglePrecisionTimeline) {
    HeldButton b;
    b.Press();
    EXPECT_TRUE(b.listener->IsLongClick());
    b.RunUntilFrame(50);
    EXPECT_EQ(b.calls, HeldTimeline(5, 50));
    // Call 14 is the last with step 4; from call 15 on the step is m.
    EXPECT_EQ(b.calls[13], (Call{40, 4}));
    EXPECT_EQ(b.calls[14], (Call{41, 5}));
}

TEST(PointerUpDownListener, StepStaysOneForMaxCountBelowTwo) {
    for (int maxCount : {0, 1, -3}) {
        SCOPED_TRACE(maxCount);
        HeldButton b(maxCount);
        b.Press();
        b.RunUntilFrame(40);
        EXPECT_EQ(b.calls, HeldTimeline(1, 40));
    }
}

TEST(PointerUpDownListener, ReleaseOrLeavingStopsTheRepeat) {
    struct Case {
        const char* what;
        long long atFrame; // frames after the press; no call comes in that frame
        bool leave;        // move off the button instead of releasing
        std::vector<Call> calls;
    };
    const Case cases[] = {
        {"released within 0.2 s", 6, false, {}},
        {"held for 0.4 s", 24, false, {{12, 1}, {21, 1}}},
        {"pointer moved off, still pressed", 27, true, {{12, 1}, {21, 1}}},
        {"released while repeating every frame", 34, false, HeldTimeline(5, 33)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldButton b;
        b.Press();
        b.RunUntilFrame(c.atFrame - 1); // the pointer event takes effect in the next frame
        if (c.leave)
            b.h.Move(kCentreX + 400, kCentreY);
        else
            b.h.Up(kCentreX, kCentreY);
        b.RunUntilFrame(60);
        EXPECT_EQ(b.calls, c.calls);
        EXPECT_FALSE(b.listener->IsLongClick());
        EXPECT_EQ(b.listener->IsPointerStay(), !c.leave);
    }
}

TEST(PointerUpDownListener, ButtonNotInteractableInactiveOrListenerDisabledEndsItAtTheNextStep) {
    struct Case {
        const char* what;
        std::function<void(HeldButton&)> change;
    };
    const Case cases[] = {
        {"not interactable", [](HeldButton& b) { b.button->interactable = false; }},
        {"deactivated", [](HeldButton& b) { b.object->SetActive(false); }},
        {"listener disabled", [](HeldButton& b) { b.listener->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldButton b;
        b.Press();
        b.RunUntilFrame(22);
        c.change(b);
        b.RunUntilFrame(60);
        EXPECT_EQ(b.calls, (std::vector<Call>{{12, 1}, {21, 1}}));
    }
}

TEST(PointerUpDownListener, TheHoldCheckUsesTheListenerOfTheButtonsObject) {
    HeldButton b;
    GameObject* other = GameObject::Create("Other");
    PointerUpDownListener* foreign = PointerUpDownListener::Get(other);
    GameObject* bare = facefall::test::MakeUiElement(b.canvas, "Bare", {300, 0}, {100, 100});
    Button* bareButton = bare->AddComponent<Button>();
    ASSERT_EQ(bare->GetComponent<PointerUpDownListener>(), nullptr);
    b.pressFrame = b.h.frame();
    foreign->DoAutoUpgrade(Ref<Button>(bareButton), b.Recorder(), 5);
    b.RunUntilFrame(40);
    EXPECT_TRUE(b.calls.empty()) << "the button's own listener is not held";
    EXPECT_NE(bare->GetComponent<PointerUpDownListener>(), nullptr) << "the check added it";
}

TEST(PointerUpDownListener, ASecondStartRestartsTheTimeline) {
    HeldButton b;
    b.Press();
    b.RunUntilFrame(10);
    b.listener->DoAutoUpgrade(Ref<Button>(b.button), b.Recorder(), 5);
    b.RunUntilFrame(40);
    ASSERT_GE(b.calls.size(), 2u);
    EXPECT_EQ(b.calls[0], (Call{22, 1}));
    EXPECT_EQ(b.calls[1], (Call{31, 1}));
}

TEST(PointerUpDownListener, NoCallbackOrNoButtonMakesNoCall) {
    HeldButton b;
    b.Press();
    b.listener->DoAutoUpgrade(Ref<Button>(b.button), {}, 5); // nothing: the running repeat goes on
    b.RunUntilFrame(13);
    EXPECT_EQ(b.calls, (std::vector<Call>{{12, 1}}));

    b.calls.clear();
    b.listener->DoAutoUpgrade(Ref<Button>(), b.Recorder(), 5); // replaces it and ends at once
    b.RunUntilFrame(60);
    EXPECT_TRUE(b.calls.empty());
}
