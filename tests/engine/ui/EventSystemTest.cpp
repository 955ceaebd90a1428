/*
 * Plays simulated pointer input against small scenes of canvases and images, and checks which
 * objects receive which events and in what order. Objects are created once the Harness exists,
 * since it runs the engine that the scene lives in. Down, Move and Up queue input that the next
 * Step delivers, while a Tap is checked straight afterwards with no further Step. Results come
 * back through click counters, or through a log of strings that several recorders can share, so
 * that order across objects shows too. The scaler and camera canvas cases use no pointer and
 * compare computed sizes and positions instead.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventBinding.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using facefall::test::Harness;

namespace {

// Layout is called here and not left to the first Step, so the canvas is already laid out when the
// caller starts adding children to it.
GameObject* MakeCanvas(const char* name, int sortingOrder) {
    GameObject* o = GameObject::Create(name);
    auto* c = o->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    o->AddComponent<GraphicRaycaster>();
    c->Layout();
    return o;
}

/// An image of `size` centred at canvas point `at` (canvas origin at the screen centre).
GameObject* MakeImage(GameObject* parent, const char* name, Vec2 at, Vec2 size) {
    // Where the parent is itself an image, as with Handle and Panel below, that parent is centred
    // on the origin, so `at` still reads as a canvas point.
    GameObject* o = GameObject::Create(name, &parent->transform());
    o->AddComponent<Image>();
    o->transform().SetAnchoredPosition(at);
    o->transform().SetSizeDelta(size);
    return o;
}

/// Records every pointer event its object receives, as "name:event".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
public:
    // Borrowed from the test and dereferenced without a check, so it must be set before the first
    // Step that delivers an event. Recorders given the same vector interleave their entries in the
    // order of delivery.
    std::vector<std::string>* log = nullptr;
    void Add(const char* what) { log->push_back(gameObject().Name() + ":" + what); }
    void OnPointerDown(const PointerEventData&) override { Add("down"); }
    void OnPointerUp(const PointerEventData&) override { Add("up"); }
    void OnPointerClick(const PointerEventData&) override { Add("click"); }
    void OnBeginDrag(const PointerEventData&) override { Add("begin"); }
    void OnDrag(const PointerEventData&) override { Add("drag"); }
    void OnEndDrag(const PointerEventData&) override { Add("end"); }
    void OnDrop(const PointerEventData&) override { Add("drop"); }
    void OnPointerEnter(const PointerEventData&) override { Add("enter"); }
    void OnPointerExit(const PointerEventData&) override { Add("exit"); }
};

// The listener holds `clicks` by reference, so the counter must stay alive for as long as the
// button can be clicked. The result is the listener's id, the one RemoveListener takes.
int AddClickCounter(GameObject* o, int& clicks) {
    auto* b = o->AddComponent<Button>();
    return b->onClick.AddListener([&clicks] { ++clicks; });
}

} // namespace

// With the canvas origin at (540, 960), LowButton spans x 340 to 740, Below 440 to 640 and Above
// 490 to 690. The tap at x 460 therefore misses Above, and the one at (360, 1140) misses both
// upper buttons but is still inside LowButton, whose y range ends at 1160. Every counter must be
// exactly 1, so a tap that reached two buttons would fail the test as surely as one that got lost.
TEST(EventSystem, ClickReachesOnlyTheTopmostButton) {
    Harness h;
    GameObject* low = MakeCanvas("Low", 0);
    GameObject* high = MakeCanvas("High", 5);
    int lowClicks = 0, siblingBelow = 0, siblingAbove = 0;
    // The lower canvas is created second but sorts below; in one canvas, later siblings are on top.
    AddClickCounter(MakeImage(low, "LowButton", {0, 0}, {400, 400}), lowClicks);
    AddClickCounter(MakeImage(high, "Below", {0, 0}, {200, 200}), siblingBelow);
    AddClickCounter(MakeImage(high, "Above", {50, 0}, {200, 200}), siblingAbove);
    h.Step();
    h.Tap(540 + 100, 960);       // only Above covers this point in the high canvas
    h.Tap(540 - 80, 960);        // only Below
    h.Tap(540 - 180, 960 + 180); // only the low canvas
    EXPECT_EQ(siblingAbove, 1);
    EXPECT_EQ(siblingBelow, 1);
    EXPECT_EQ(lowClicks, 1);
}

TEST(EventSystem, CanvasGroupsStopClicks) {
    struct Case {
        const char* name;
        bool blocksRaycasts, interactable;
        // Expected counts after a single tap on the point that both buttons cover.
        int topClicks, bottomClicks;
    };
    const Case cases[] = {
        {"default group", true, true, 1, 0},
        {"blocks no rays: the ray passes to the button below", false, true, 0, 1},
        {"not interactable: the top button swallows the click", true, false, 0, 0},
    };
    // Each case gets its own Harness and canvases, so that a button or group from one case cannot
    // take the tap of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        GameObject* bottom = MakeCanvas("Bottom", 0);
        GameObject* top = MakeCanvas("Top", 1);
        int topClicks = 0, bottomClicks = 0;
        AddClickCounter(MakeImage(bottom, "B", {0, 0}, {300, 300}), bottomClicks);
        // The group sits on a parent of the button and not on the button itself, so the case also
        // shows that its settings reach down to children.
        GameObject* panel = GameObject::Create("Panel", &top->transform());
        auto* group = panel->AddComponent<CanvasGroup>();
        group->blocksRaycasts = c.blocksRaycasts;
        group->interactable = c.interactable;
        AddClickCounter(MakeImage(panel, "T", {0, 0}, {300, 300}), topClicks);
        h.Step();
        h.Tap(540, 960);
        EXPECT_EQ(topClicks, c.topClicks);
        EXPECT_EQ(bottomClicks, c.bottomClicks);
    }
}

// The button reaches only 50 units from the centre, and the release at (900, 200) is 360 to the
// right of it and 760 away in y. Press and release fall into separate frames, so the press has
// already been delivered when the pointer leaves.
TEST(EventSystem, ReleaseOutsideThePressedButtonIsNoClick) {
    Harness h;
    GameObject* canvas = MakeCanvas("C", 0);
    int clicks = 0;
    AddClickCounter(MakeImage(canvas, "B", {0, 0}, {100, 100}), clicks);
    h.Step();
    h.Down(540, 960);
    h.Step();
    h.Up(900, 200);
    h.Step();
    EXPECT_EQ(clicks, 0);
}

// The area fills the screen, so the pointer never leaves it and press and release meet the same
// object. That is why a click still arrives although a drag took place; it comes after the up and
// before the end of the drag.
TEST(EventSystem, DragEventsArriveInOrder) {
    Harness h;
    GameObject* canvas = MakeCanvas("C", 0);
    std::vector<std::string> log;
    GameObject* area = MakeImage(canvas, "Area", {0, 0}, {1080, 1920});
    area->AddComponent<Recorder>()->log = &log;
    h.Step();
    h.Down(540, 960);
    h.Step();
    h.Move(545, 960); // under the 10 px threshold: no drag yet
    h.Step();
    // Now 60 px from the press, past the threshold: this one frame yields both the begin and the
    // first drag.
    h.Move(600, 960);
    h.Step();
    h.Step(); // no movement, no drag event
    h.Move(650, 960);
    h.Step();
    h.Up(650, 960);
    h.Step();
    const std::vector<std::string> expected = {"Area:enter", "Area:down", "Area:begin", "Area:drag",
                                               "Area:drag",  "Area:up",   "Area:click", "Area:end"};
    EXPECT_EQ(log, expected);
}

// L covers x 0 to 540 and R covers 540 to 1080. If the frame looked only at the pointer's last
// place, both taps would land on R; instead each queued event is handled at its own position, and
// hovering moves from L to R between the two taps. The log ends without an exit because the
// pointer still rests on R.
TEST(EventSystem, PressesAndReleasesOfOneFrameArriveInOrderEachAtItsPlace) {
    Harness h;
    GameObject* canvas = MakeCanvas("C", 0);
    std::vector<std::string> log;
    MakeImage(canvas, "L", {-270, 0}, {540, 1920})->AddComponent<Recorder>()->log = &log;
    MakeImage(canvas, "R", {270, 0}, {540, 1920})->AddComponent<Recorder>()->log = &log;
    h.Step();
    h.Down(100, 960); // two taps, one on each side, queued while one slow frame ran
    h.Up(100, 960);
    h.Down(900, 960);
    h.Up(900, 960);
    h.Step();
    const std::vector<std::string> expected = {"L:enter", "L:down", "L:up", "L:click", "L:exit",
                                               "R:enter", "R:down", "R:up", "R:click"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Input::PointerPosition(), (Vec2{900, 960})) << "after the frame's UI, the pointer is at its last place";
}

// Knob lies on top and takes the press, so Handle logs no down, yet the drag goes to Handle as the
// parent that handles drags. Once the drag starts, the press is over: neither an up nor a click
// appears in the log. The release is at canvas point (0, 500), the middle of Target, which gets
// its drop before Handle gets the end.
TEST(EventSystem, DragToAnotherObjectCancelsThePressAndDrops) {
    Harness h;
    GameObject* canvas = MakeCanvas("C", 0);
    std::vector<std::string> log;
    GameObject* handle = MakeImage(canvas, "Handle", {0, 0}, {200, 200});
    GameObject* target = MakeImage(canvas, "Target", {0, 500}, {200, 200});
    target->AddComponent<Recorder>()->log = &log;
    // A child that takes presses inside a parent that takes drags.
    GameObject* knob = MakeImage(handle, "Knob", {0, 0}, {100, 100});
    // The button is what makes Knob a taker of presses; without it the press would go to the
    // recorder on Handle.
    knob->AddComponent<Button>();
    auto* rec = handle->AddComponent<Recorder>();
    rec->log = &log;
    h.Step();
    h.Down(540, 960);
    h.Step();
    h.Move(540, 1460);
    h.Step();
    h.Up(540, 1460);
    h.Step();
    // Hovering follows the pointer before the drag step of the same frame.
    const std::vector<std::string> expected = {"Handle:enter", "Handle:exit", "Target:enter", "Handle:begin",
                                               "Handle:drag",  "Target:drop", "Handle:end"};
    EXPECT_EQ(log, expected);
}

// Panel spans x 340 to 740 and Child 590 to 690, so a finger at 640 is over both and enters the
// child first, then its parent. Sliding from 640 to 540 leaves Child but stays within Panel, which
// hears nothing. Lifting a finger ends its hover, unlike the default pointer of the cases above,
// which stays where it was released.
TEST(EventSystem, EnterAndExitPerPointer) {
    Harness h;
    GameObject* canvas = MakeCanvas("C", 0);
    std::vector<std::string> log;
    GameObject* panel = MakeImage(canvas, "Panel", {0, 0}, {400, 400});
    panel->AddComponent<Recorder>()->log = &log;
    GameObject* child = MakeImage(panel, "Child", {100, 0}, {100, 100});
    child->AddComponent<Recorder>()->log = &log;
    h.Step();
    h.Down(540, 960, 1); // first finger onto the panel
    h.Step();
    h.Down(640, 960, 2); // second finger onto the child (inside the panel)
    h.Step();
    h.Up(540, 960, 1);
    h.Step();
    h.Move(540, 960, 2); // second finger slides from the child onto the panel
    h.Step();
    h.Up(540, 960, 2);
    h.Step();
    // The shared log also holds the presses and releases; only the hover events matter here.
    std::vector<std::string> hover;
    for (const std::string& e : log)
        if (e.ends_with("enter") || e.ends_with("exit")) hover.push_back(e);
    // The panel is entered by both pointers and left by each: a pointer count goes 1, 2, 1, 0.
    const std::vector<std::string> expected = {"Panel:enter", "Child:enter", "Panel:enter",
                                               "Panel:exit",  "Child:exit",  "Panel:exit"};
    EXPECT_EQ(hover, expected);
}

// Off and Pass are later siblings at the same place as Below and would win the tap at the centre
// if they took rays. Clear stands apart, x 990 to 1090, so that its tap at 1040 concerns no other
// button.
TEST(EventSystem, HiddenAndInactiveElementsTakeNoRays) {
    Harness h;
    GameObject* canvas = MakeCanvas("C", 0);
    int below = 0, inactive = 0, noTarget = 0;
    AddClickCounter(MakeImage(canvas, "Below", {0, 0}, {300, 300}), below);
    GameObject* off = MakeImage(canvas, "Off", {0, 0}, {300, 300});
    AddClickCounter(off, inactive);
    off->SetActive(false);
    GameObject* pass = MakeImage(canvas, "Pass", {0, 0}, {300, 300});
    AddClickCounter(pass, noTarget);
    pass->GetComponent<Image>()->raycastTarget = false;
    // A fully transparent image still takes rays, as hit areas rely on.
    GameObject* clear = MakeImage(canvas, "Clear", {500, 0}, {100, 100});
    clear->GetComponent<Image>()->color = Color::Clear();
    int clearClicks = 0;
    AddClickCounter(clear, clearClicks);
    h.Step();
    h.Tap(540, 960);
    h.Tap(1040, 960);
    EXPECT_EQ(below, 1);
    EXPECT_EQ(inactive, 0);
    EXPECT_EQ(noTarget, 0);
    EXPECT_EQ(clearClicks, 1);
}

namespace {
// Receives the forwarded events. Down and Up take no argument while Dragged takes the event data,
// so both kinds of method are covered.
class PlayArea : public Component {
public:
    std::vector<std::string> calls;
    Vec2 lastPosition;
    void Down() { calls.push_back("down"); }
    void Dragged(const PointerEventData& e) {
        calls.push_back("drag");
        lastPosition = e.position;
    }
    void Up() { calls.push_back("up"); }
};
// Registers the methods under the strings a binding looks them up by. A renamed method must keep
// its string here, or the names set in the binding below must change with it.
FACEFALL_COMPONENT(PlayArea) {
    type.Method("Down", &PlayArea::Down).Method("Dragged", &PlayArea::Dragged).Method("Up", &PlayArea::Up);
}
} // namespace

TEST(EventBinding, ForwardsPointerEventsToNamedMethods) {
    Harness h;
    GameObject* canvas = MakeCanvas("C", 0);
    auto* screen = canvas->AddComponent<PlayArea>();
    GameObject* area = MakeImage(canvas, "Area", {0, 0}, {1080, 1920});
    auto* binding = area->AddComponent<EventBinding>();
    // The handler lives on the canvas and not on the image that is touched, so the binding has to
    // be told which object holds the component.
    binding->target = canvas;
    binding->component = "PlayArea";
    binding->onPointerDown = "Down";
    binding->onDrag = "Dragged";
    binding->onPointerUp = "Up";
    h.Step();
    h.Down(100, 100);
    h.Step();
    h.Move(300, 120);
    h.Step();
    h.Up(300, 120);
    h.Step();
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"down", "drag", "up"}));
    EXPECT_EQ(screen->lastPosition, Vec2(300, 120));
}

// The first tap appends "abc". With b removed, the tap on the disabled button appends nothing, and
// the last one appends "ac", which makes "abcac".
TEST(Button, ListenersRunInOrderAndCanBeRemoved) {
    Harness h;
    GameObject* canvas = MakeCanvas("C", 0);
    auto* b = MakeImage(canvas, "B", {0, 0}, {100, 100})->AddComponent<Button>();
    std::string order;
    b->onClick.AddListener([&] { order += "a"; });
    const int id = b->onClick.AddListener([&] { order += "b"; });
    b->onClick.AddListener([&] { order += "c"; });
    h.Step();
    h.Tap(540, 960);
    b->onClick.RemoveListener(id);
    b->interactable = false;
    h.Tap(540, 960);
    b->interactable = true;
    h.Tap(540, 960);
    EXPECT_EQ(order, "abcac");
}

TEST(CanvasScaler, ScaleForScreenSizes) {
    struct Case {
        ScreenMatchMode mode;
        float match;
        int w, h;
        float expected;
    };
    // The scale comes from width / 1080 and height / 1920. A match of 0 takes the first and 1 the
    // second, as 2340 / 1920 = 1.21875; at 0.5 the ratios 2 and 1 give their geometric mean, the
    // square root of 2. For 1536 x 2048 the ratios are 1.4222 and 1.0667: Expand takes the
    // smaller, Shrink the larger.
    const Case cases[] = {
        {ScreenMatchMode::MatchWidthOrHeight, 0, 1080, 1920, 1},
        {ScreenMatchMode::MatchWidthOrHeight, 0, 540, 960, 0.5f},
        {ScreenMatchMode::MatchWidthOrHeight, 0, 1080, 2340, 1},        // width decides
        {ScreenMatchMode::MatchWidthOrHeight, 1, 1080, 2340, 1.21875f}, // height decides
        {ScreenMatchMode::MatchWidthOrHeight, 0.5f, 2160, 1920, 1.41421356f},
        {ScreenMatchMode::Expand, 0, 1536, 2048, 1.06666667f},
        {ScreenMatchMode::Shrink, 0, 1536, 2048, 1.42222222f},
    };
    Harness h;
    auto* s = GameObject::Create("S")->AddComponent<CanvasScaler>();
    s->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    s->referenceResolution = {1080, 1920};
    for (const Case& c : cases) {
        s->screenMatchMode = c.mode;
        s->matchWidthOrHeight = c.match;
        EXPECT_NEAR(s->ComputeScale(c.w, c.h), c.expected, 1e-4) << c.w << "x" << c.h;
    }
}

TEST(Canvas, CameraModeMapsTheReferenceOntoTheView) {
    Harness h;
    GameObject* o = GameObject::Create("Window");
    auto* c = o->AddComponent<Canvas>();
    c->renderMode = CanvasRenderMode::ScreenSpaceCamera;
    c->planeDistance = 40;
    auto* s = o->AddComponent<CanvasScaler>();
    s->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    s->referenceResolution = {1080, 1920};
    c->Layout();
    // At 0.01 world units for each canvas unit, the 1080 x 1920 reference is 10.8 x 19.2 in the
    // world. The rect itself stays in reference units.
    EXPECT_NEAR(o->transform().lossyScale().x, 0.01f, 1e-6);
    // The plane distance of 40 is counted from z -10, which puts the canvas at z 30.
    EXPECT_NEAR(o->transform().position().z, -10 + 40, 1e-5);
    EXPECT_EQ(o->transform().rect().size(), Vec2(1080, 1920));
    // The canvas's top-right corner lands on the screen's top-right corner.
    const Vec3 corner = c->WorldToScreen().Apply(o->transform().GetWorldCorners()[2]);
    EXPECT_NEAR(corner.x, 1080, 1e-2);
    EXPECT_NEAR(corner.y, 1920, 1e-2);
}

// Apart from the destroyed objects, changes are checked without a Step in between, so a stale list
// would show at once.
TEST(EventSystem, CastFollowsTheCanvasAsItChangesBetweenFrames) {
    // The pointer is cast every frame from a list kept per canvas; every change must show.
    Harness h;
    GameObject* canvas = MakeCanvas("Canvas", 0);
    GameObject* other = MakeCanvas("Other", -1);
    GameObject* a = MakeImage(canvas, "A", {0, 0}, {200, 200});
    h.Step();
    // Hits come front to back, so the first one is the object a tap would reach.
    auto topmost = [] {
        const std::vector<Graphic*> hits = RaycastAll({540, 960});
        return hits.empty() ? std::string("none") : hits.front()->gameObject().Name();
    };
    EXPECT_EQ(topmost(), "A");
    GameObject* b = MakeImage(canvas, "B", {0, 0}, {200, 200});
    EXPECT_EQ(topmost(), "B") << "added above";
    b->transform().SetAsFirstSibling();
    EXPECT_EQ(topmost(), "A") << "moved below";
    a->SetActive(false);
    EXPECT_EQ(topmost(), "B") << "switched off";
    // Other sorts at -1, but with A switched off B is still the only hit. C, added to the upper
    // canvas next, then covers it.
    b->transform().SetParent(&other->transform(), false);
    EXPECT_EQ(topmost(), "B") << "in the canvas below";
    GameObject* c = MakeImage(canvas, "C", {0, 0}, {200, 200});
    EXPECT_EQ(topmost(), "C");
    Destroy(c);
    // Destruction is checked after a Step because the object goes with the frame and not with the
    // call.
    h.Step();
    EXPECT_EQ(topmost(), "B") << "destroyed";
    Destroy(b);
    h.Step();
    EXPECT_EQ(topmost(), "none");
}
