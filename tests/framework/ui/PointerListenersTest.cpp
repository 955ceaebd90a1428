/*
 * Drives the pointer listeners with simulated taps, drags and touches and checks which callbacks
 * run, in what order and with what values. Elements sit on an overlay canvas, placed in pixels
 * from the screen centre, and a Down, Move or Up takes effect in the step that follows it. The
 * events come in pairs of lists, one whose handlers get the object and the event data and a Null
 * one whose handlers get nothing. The enter and exit tests follow a pointer count and a stay flag,
 * which part ways when the listener is disabled. The last test also draws a frame, to see what
 * lies under an event graphic.
 */
#include "framework/ui/ClickListener.h"
#include "framework/ui/DragListener.h"
#include "framework/ui/EventGraphic.h"
#include "framework/ui/PointerEnterExitListener.h"
#include "framework/ui/UiScene.h"
#include "support/Harness.h"
#include "support/Pixels.h"

#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace KWGameUtil;
using facefall::test::Harness;
using facefall::test::MakeUiCanvas;
using facefall::test::MakeUiElement;

namespace {

// The middle of a 1080x1920 screen, where an element at {0, 0} is centred: a button 200 wide there
// spans x = 440 to 640.
constexpr float kCentreX = 540, kCentreY = 960;

} // namespace

TEST(EventTriggerListenerBase, GetFindsOrAddsOneListenerAndRefusesNone) {
    Harness h;
    GameObject* o = GameObject::Create("Button");
    ClickListener* first = ClickListener::Get(o);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ClickListener::Get(o), first);
    EXPECT_EQ(ClickListener::Get(&o->transform()), first) << "the component form reaches the same object";
    EXPECT_EQ(o->GetComponents<ClickListener>().size(), 1u);
    EXPECT_NE(DragListener::Get(o), nullptr) << "each listener type is its own component";

    // The casts choose the object or the component form of Get, which a bare nullptr would leave
    // open.
    EXPECT_EQ(ClickListener::Get(static_cast<GameObject*>(nullptr)), nullptr);
    EXPECT_EQ(ClickListener::Get(static_cast<Component*>(nullptr)), nullptr);
    GameObject* gone = GameObject::Create("Gone");
    // Taken before the destroy, because a Ref can tell that its object is gone and the raw pointer
    // cannot.
    Ref<GameObject> goneRef(gone);
    Ref<Component> goneTransform(&gone->transform());
    Destroy(gone);
    h.Step();
    EXPECT_EQ(ClickListener::Get(goneRef), nullptr);
    EXPECT_EQ(ClickListener::Get(goneTransform), nullptr);
}

TEST(ClickListener, ClickCallsTheArgumentListThenTheNullListInOrder) {
    Harness h;
    GameObject* button = MakeUiElement(MakeUiCanvas(), "Button", {0, 0}, {200, 100});
    ClickListener* l = ClickListener::Get(button);
    std::vector<std::string> calls;
    // Added before any argument handler, yet expected after all of them: the order of adding
    // counts only within one list.
    l->onClickNull.Add([&] { calls.push_back("null 1"); });
    l->onClick.Add([&](GameObject& o, const PointerEventData& e) {
        calls.push_back("args 1 " + o.Name() + " at " + std::to_string(int(e.position.x)));
    });
    // Add returns an id, which is what Remove takes to find the handler again.
    const auto removed = l->onClick.Add([&](GameObject&, const PointerEventData&) { calls.push_back("removed"); });
    l->onClick.Add([&](GameObject&, const PointerEventData&) { calls.push_back("args 2"); });
    l->onClickNull.Add([&] { calls.push_back("null 2"); });
    l->onClick.Remove(removed);
    l->onClick.Remove(removed + 100); // not in the list: nothing changes
    h.Step();
    // x = 570 is inside the button's 440 to 640, and the handler receives this screen position.
    h.Tap(kCentreX + 30, kCentreY);
    EXPECT_EQ(calls, (std::vector<std::string>{"args 1 Button at 570", "args 2", "null 1", "null 2"}));

    calls.clear();
    // x = 840 is well past the button's right edge at 640.
    h.Tap(kCentreX + 300, kCentreY);
    EXPECT_TRUE(calls.empty()) << "a tap beside the element";
}

TEST(ClickListener, OnlyTheNullListSubscribedIsCalledOncePerClick) {
    Harness h;
    GameObject* button = MakeUiElement(MakeUiCanvas(), "Button", {0, 0}, {200, 100});
    int clicks = 0;
    // The argument list stays empty here, which must not keep the click from the null list.
    ClickListener::Get(button)->onClickNull.Add([&] { ++clicks; });
    h.Step();
    h.Tap(kCentreX, kCentreY);
    EXPECT_EQ(clicks, 1);
}

TEST(DragListener, ReportsBeginDragEndOnTheDraggedElementAndDropOnTheOneBelow) {
    Harness h;
    GameObject* canvas = MakeUiCanvas();
    GameObject* card = MakeUiElement(canvas, "Card", {-300, 0}, {200, 200});
    GameObject* slot = MakeUiElement(canvas, "Slot", {300, 0}, {200, 200});
    std::vector<std::string> calls;
    // Subscribes to all eight lists of a listener, so a call on the wrong element shows up in the
    // record as well as a missing one.
    auto record = [&](DragListener* l) {
        // The null handlers are given no object, so they carry a copy of the name taken here.
        const std::string name = l->gameObject().Name();
        auto args = [&calls](const char* what) {
            // The returned handler outlives this call, so it copies what; calls can be held by
            // reference because it lives as long as the test.
            return [&calls, what](GameObject& o, const PointerEventData&) { calls.push_back(o.Name() + ":" + what); };
        };
        auto none = [&calls, name](const char* what) {
            return [&calls, name, what] { calls.push_back(name + ":" + what + " null"); };
        };
        l->onBeginDrag.Add(args("begin"));
        l->onDrag.Add(args("drag"));
        l->onEndDrag.Add(args("end"));
        l->onDrop.Add(args("drop"));
        l->onBeginDragNull.Add(none("begin"));
        l->onDragNull.Add(none("drag"));
        l->onEndDragNull.Add(none("end"));
        l->onDropNull.Add(none("drop"));
    };
    record(DragListener::Get(card));
    record(DragListener::Get(slot));
    h.Step();
    // The card spans x = 140 to 340 and the slot 740 to 940; this presses the middle of the card
    // at 240.
    h.Down(kCentreX - 300, kCentreY);
    h.Step();
    h.Move(kCentreX - 250, kCentreY); // past the drag threshold: the drag begins and moves
    h.Step();
    // The pointer is now over the middle of the slot at 840, but the drag still belongs to the
    // card.
    h.Move(kCentreX + 300, kCentreY);
    h.Step();
    h.Up(kCentreX + 300, kCentreY);
    h.Step();
    // The first move gives both the begin and a drag, the second move another drag. On release the
    // drop on the slot comes before the end on the card, and each argument call is followed at
    // once by its null partner.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"Card:begin", "Card:begin null", "Card:drag", "Card:drag null", "Card:drag",
                                        "Card:drag null", "Slot:drop", "Slot:drop null", "Card:end", "Card:end null"}));
}

// Touches are pointers 1 and 2; each leaves what it was over when it is lifted.
TEST(PointerEnterExitListener, CountsPointersInsideAndReportsWhetherOneStays) {
    Harness h;
    GameObject* pad = MakeUiElement(MakeUiCanvas(), "Pad", {0, 0}, {400, 400});
    PointerEnterExitListener* l = PointerEnterExitListener::Get(pad);
    std::vector<bool> exits;
    int enters = 0, enterNulls = 0, exitNulls = 0;
    l->onEnter.Add([&](GameObject&, const PointerEventData&) { ++enters; });
    l->onEnterNull.Add([&] { ++enterNulls; });
    // The extra flag tells whether another pointer is still inside once this one has left.
    l->onExit.Add([&](GameObject&, const PointerEventData&, bool stay) { exits.push_back(stay); });
    l->onExitNull.Add([&] { ++exitNulls; });
    h.Step();

    struct Step {
        const char* what;
        int pointer;
        bool down;
        int count;
        bool stay;
    };
    // The rows build on one another, as a single listener goes through them all. The count runs 1,
    // 2, 1, 0, and only the last exit finds no finger left.
    const Step steps[] = {
        {"first finger in", 1, true, 1, true},
        {"second finger in", 2, true, 2, true},
        {"first finger out", 1, false, 1, true},
        {"second finger out", 2, false, 0, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.down)
            h.Down(kCentreX, kCentreY, s.pointer);
        else
            h.Up(kCentreX, kCentreY, s.pointer);
        h.Step();
        EXPECT_EQ(l->PointerCount(), s.count);
        EXPECT_EQ(l->IsPointerStay(), s.stay);
    }
    EXPECT_EQ(exits, (std::vector<bool>{true, false}));
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(enterNulls, 2);
    EXPECT_EQ(exitNulls, 2);
}

TEST(PointerEnterExitListener, ExitWithoutEnterStaysAtZero) {
    Harness h;
    GameObject* pad = MakeUiElement(MakeUiCanvas(), "Pad", {0, 0}, {400, 400});
    PointerEnterExitListener* l = PointerEnterExitListener::Get(pad);
    std::vector<bool> exits;
    l->onExit.Add([&](GameObject&, const PointerEventData&, bool stay) { exits.push_back(stay); });
    // Disabled before the pointer arrives, so the count is still 0 while the pointer is over the
    // pad.
    l->SetEnabled(false); // misses the enter
    h.Step();
    h.Move(kCentreX, kCentreY);
    h.Step();
    l->SetEnabled(true);
    // x = 1040 is beyond the pad's right edge at 740. The exit reaches the listener with a count
    // of 0, which must not become -1.
    h.Move(kCentreX + 500, kCentreY);
    h.Step();
    EXPECT_EQ(exits, (std::vector<bool>{false}));
    EXPECT_EQ(l->PointerCount(), 0);
    EXPECT_FALSE(l->IsPointerStay());
}

TEST(PointerEnterExitListener, DisablingClearsTheStayFlagButKeepsTheCount) {
    Harness h;
    GameObject* pad = MakeUiElement(MakeUiCanvas(), "Pad", {0, 0}, {400, 400});
    PointerEnterExitListener* l = PointerEnterExitListener::Get(pad);
    std::vector<bool> exits;
    l->onExit.Add([&](GameObject&, const PointerEventData&, bool stay) { exits.push_back(stay); });
    h.Step();
    h.Down(kCentreX, kCentreY, 1);
    h.Down(kCentreX + 50, kCentreY, 2);
    h.Step();
    ASSERT_EQ(l->PointerCount(), 2);

    // The flag drops within this call, with no step needed, while the count stays at 2.
    l->SetEnabled(false);
    EXPECT_FALSE(l->IsPointerStay());
    EXPECT_EQ(l->PointerCount(), 2);
    // Both fingers still rest on the pad, so the kept 2 is still right and the lifts bring it to 1
    // and then 0.
    l->SetEnabled(true);
    h.Up(kCentreX, kCentreY, 1);
    h.Step();
    EXPECT_EQ(l->PointerCount(), 1) << "counts down from the kept value";
    EXPECT_FALSE(l->IsPointerStay()) << "only an enter sets the flag again";
    h.Up(kCentreX + 50, kCentreY, 2);
    h.Step();
    EXPECT_EQ(l->PointerCount(), 0);
    // The first exit says false although the second finger was still inside: the value passed
    // follows the flag that disabling cleared, not the count.
    EXPECT_EQ(exits, (std::vector<bool>{false, false}));
}

TEST(PointerEnterExitListener, ReactivatingNeverCountsAPointerTwice) {
    Harness h;
    GameObject* pad = MakeUiElement(MakeUiCanvas(), "Pad", {0, 0}, {400, 400});
    PointerEnterExitListener* l = PointerEnterExitListener::Get(pad);
    h.Step();
    h.Down(kCentreX, kCentreY, 1);
    h.Down(kCentreX + 50, kCentreY, 2);
    h.Step();
    ASSERT_EQ(l->PointerCount(), 2);

    // Inactive for a frame: the fingers' exits pass it by, their enters come again after.
    pad->SetActive(false);
    h.Step();
    pad->SetActive(true);
    h.Step();
    // The enters that come again must not be added to the old 2. That would give 4, and the two
    // lifts below would leave a count of 2 with nobody on the pad.
    EXPECT_EQ(l->PointerCount(), 2);
    EXPECT_TRUE(l->IsPointerStay());

    h.Up(kCentreX, kCentreY, 1);
    h.Up(kCentreX + 50, kCentreY, 2);
    h.Step();
    EXPECT_EQ(l->PointerCount(), 0);
    EXPECT_FALSE(l->IsPointerStay());
}

TEST(PointerEnterExitListener, APointerThatLeftWhileDisabledIsCountedOutOnEnable) {
    Harness h;
    GameObject* pad = MakeUiElement(MakeUiCanvas(), "Pad", {0, 0}, {400, 400});
    PointerEnterExitListener* l = PointerEnterExitListener::Get(pad);
    std::vector<bool> exits;
    l->onExit.Add([&](GameObject&, const PointerEventData&, bool stay) { exits.push_back(stay); });
    h.Step();
    h.Down(kCentreX, kCentreY, 1);      // leaves while the listener is off
    h.Down(kCentreX + 50, kCentreY, 2); // stays
    h.Step();
    l->SetEnabled(false);
    // Finger 1 goes to x = 1040, outside the pad's 340 to 740, and the disabled listener gets no
    // exit for it.
    h.Move(kCentreX + 500, kCentreY, 1);
    h.Step();
    EXPECT_EQ(l->PointerCount(), 2) << "disabling keeps the count";
    // Enabling corrects the count from 2 to 1 within the call, before any step, because finger 1
    // is no longer over the pad.
    l->SetEnabled(true);
    EXPECT_EQ(l->PointerCount(), 1);

    h.Move(kCentreX + 500, kCentreY, 2);
    h.Step();
    EXPECT_EQ(l->PointerCount(), 0);
    EXPECT_FALSE(l->IsPointerStay());
    // The single entry is finger 2, which leaves nobody behind. Finger 1 was taken off the count
    // without a call of onExit.
    EXPECT_EQ(exits, (std::vector<bool>{false})) << "only the exit it saw is reported";
}

// An element whose only graphic is an EventGraphic takes the pointer over the picture
// below it, which still shows through.
TEST(EventGraphic, DrawsNothingButCatchesThePointer) {
    Harness h;
    // The target has the size of the screen, so pixels are read back at the same coordinates as
    // the taps.
    auto renderer = Renderer::CreateSoftware(1080, 1920);
    ASSERT_TRUE(renderer);
    RenderModule& rendering = h.engine().GetModule<RenderModule>();
    rendering.SetRenderer(renderer.get(), false);
    GameObject* canvas = MakeUiCanvas();
    GameObject* picture = MakeUiElement(canvas, "Picture", {0, 0}, {400, 400});
    picture->GetComponent<Image>()->color = {1, 0, 0, 1};
    int pictureClicks = 0, areaClicks = 0;
    ClickListener::Get(picture)->onClickNull.Add([&] { ++pictureClicks; });
    // Created after the picture on the same canvas, so it lies on top, covering x = 440 to 640 of
    // the picture's 340 to 740.
    GameObject* area = MakeUiElement<EventGraphic>(canvas, "Area", {0, 0}, {200, 200});
    ClickListener::Get(area)->onClickNull.Add([&] { ++areaClicks; });
    h.Step();
    h.Tap(kCentreX, kCentreY);
    // x = 690 is outside the area but still on the picture, so this tap goes to the picture, while
    // the one before it stops at the area.
    h.Tap(kCentreX + 150, kCentreY);
    EXPECT_EQ(areaClicks, 1);
    EXPECT_EQ(pictureClicks, 1);

    ASSERT_TRUE(rendering.DrawFrame());
    ImagePtr pixels = renderer->ReadPixels();
    ASSERT_TRUE(pixels);
    // Both elements cover this point, so anything opaque drawn by the area would replace the red
    // here.
    const facefall::test::Rgb centre = facefall::test::PixelAt(pixels.get(), 540, 960);
    EXPECT_GT(centre.r, 240);
    EXPECT_LT(centre.g, 10) << "the red picture shows through the event graphic";
}
