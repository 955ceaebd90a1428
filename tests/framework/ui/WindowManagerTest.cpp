/*
 * Drives the static WindowManager through opening, replacing and closing views, pop-up input locks
 * and teardown. Each case builds its own ViewFixture, so the engine, main camera and resources
 * root are set up anew. Destroy only queues an object until the end of the frame, while the
 * manager's own records change at once. That is why tests often check names and lookups right
 * after a call, and the objects themselves only after h.Step(). Objects that may die are held in
 * Ref, which turns false once they are gone.
 */
#include "framework/ui/WindowManager.h"

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "framework/ui/ViewFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <typeinfo>

using namespace engine;
using facefall::test::CameraKind;
using facefall::test::ViewFixture;
using KWGameUtil::WindowManager;

namespace {

// Both flags must be set, and a window without a CanvasGroup counts as off. A false result
// therefore does not tell which of the three conditions failed.
bool InputOn(GameObject* window) {
    auto* g = window->GetComponent<CanvasGroup>();
    return g && g->blocksRaycasts && g->interactable;
}

} // namespace

// An orthographic main camera gives a camera-mode canvas with the distance as its plane. A
// perspective camera or none gives an overlay sorted by the distance, so 40 becomes order 40.
// Distance -1 is the pop-up window: an overlay at INT_MAX whatever the camera, above all the
// others. Distance 10 is named Normal instead of by its number.
TEST(WindowManager, WindowsAreNamedAndSetUpByDistanceAndCamera) {
    struct Case {
        CameraKind camera;
        int distance;
        const char* name;
        CanvasRenderMode mode;
        int sortingOrder; // overlay windows
        float plane;      // camera-mode windows
    };
    const Case cases[] = {
        {CameraKind::Orthographic, 40, "Window(40)", CanvasRenderMode::ScreenSpaceCamera, 0, 40},
        {CameraKind::Orthographic, 10, "Window(Normal)", CanvasRenderMode::ScreenSpaceCamera, 0, 10},
        {CameraKind::Orthographic, 100, "Window(100)", CanvasRenderMode::ScreenSpaceCamera, 0, 100},
        {CameraKind::Orthographic, -1, "Window(Pop)", CanvasRenderMode::ScreenSpaceOverlay, INT_MAX, 0},
        {CameraKind::Perspective, 40, "Window(40)", CanvasRenderMode::ScreenSpaceOverlay, 40, 0},
        {CameraKind::Perspective, -1, "Window(Pop)", CanvasRenderMode::ScreenSpaceOverlay, INT_MAX, 0},
        {CameraKind::None, 60, "Window(60)", CanvasRenderMode::ScreenSpaceOverlay, 60, 0},
    };
    for (const Case& c : cases) {
        // The fixture must live inside the loop: several rows ask for the same distance under
        // another camera, and a window kept from an earlier row would be handed back with the
        // wrong mode.
        ViewFixture f(c.camera);
        GameObject* w = WindowManager::GetWindow(c.distance);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->Name(), c.name);
        EXPECT_EQ(w->transform().parent(), nullptr);
        const auto& comps = w->components();
        // Transform first, then canvas, scaler, ray caster and group in that order.
        ASSERT_EQ(comps.size(), 5u) << c.name;
        EXPECT_TRUE(dynamic_cast<Canvas*>(comps[1].get()));
        EXPECT_TRUE(dynamic_cast<CanvasScaler*>(comps[2].get()));
        EXPECT_TRUE(dynamic_cast<GraphicRaycaster*>(comps[3].get()));
        EXPECT_TRUE(dynamic_cast<CanvasGroup*>(comps[4].get()));
        auto* canvas = w->GetComponent<Canvas>();
        EXPECT_EQ(canvas->renderMode, c.mode) << c.name;
        // Only the field that the mode uses is compared; the 0 in the other column is a filler,
        // not an expected value.
        if (c.mode == CanvasRenderMode::ScreenSpaceOverlay)
            EXPECT_EQ(canvas->sortingOrder, c.sortingOrder) << c.name;
        else
            EXPECT_FLOAT_EQ(canvas->planeDistance, c.plane) << c.name;
        EXPECT_EQ(WindowManager::GetWindow(c.distance), w) << "one window per distance";
    }
}

// Two distances are needed, because a second lookup of 40 would return the window that already
// exists. That one stays at 414 x 736, the resolution in force when it was made.
TEST(WindowManager, DesignResolutionReachesOnlyWindowsMadeAfterIt) {
    ViewFixture f;
    GameObject* before = WindowManager::GetWindow(40);
    WindowManager::SetDesignResolution({1080, 1920});
    GameObject* after = WindowManager::GetWindow(60);
    EXPECT_EQ(WindowManager::GetDesignResolution(), Vec2(1080, 1920));
    EXPECT_EQ(before->GetComponent<CanvasScaler>()->referenceResolution, Vec2(414, 736));
    auto* scaler = after->GetComponent<CanvasScaler>();
    EXPECT_EQ(scaler->referenceResolution, Vec2(1080, 1920));
    EXPECT_EQ(scaler->uiScaleMode, CanvasScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->screenMatchMode, CanvasScaler().screenMatchMode) << "the scaler's default match mode";
}

TEST(WindowManager, ADestroyedWindowIsRebuiltOnTheNextLookup) {
    ViewFixture f;
    Ref<GameObject> first = WindowManager::GetWindow(40);
    Destroy(first.Get());
    // The frame has to end before the lookup, so that the manager is left with an entry whose
    // object is really gone.
    f.h.Step();
    ASSERT_FALSE(first);
    GameObject* second = WindowManager::GetWindow(40);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Name(), "Window(40)");
}

TEST(WindowManager, ShowingAnOpenNameReplacesItAndLaterViewsDrawAbove) {
    ViewFixture f;
    Ref<GameObject> plain = WindowManager::ShowView("Plain", 40);
    Ref<GameObject> other = WindowManager::ShowView("Other", 40);
    ASSERT_TRUE(plain && other);
    GameObject* window = WindowManager::GetWindow(40);
    EXPECT_EQ(plain->transform().parent(), &window->transform());
    EXPECT_EQ(other->transform().GetSiblingIndex(), 1) << "the later view is the last child: drawn above";
    EXPECT_EQ(other->transform().anchoredPosition(), Vec2(100, 100)) << "the template's local placement";

    Ref<GameObject> again = WindowManager::ShowView("Plain", 40);
    ASSERT_TRUE(again);
    EXPECT_NE(again.Get(), plain.Get());
    EXPECT_TRUE(plain) << "the old instance goes at the end of the frame";
    EXPECT_EQ(WindowManager::GetView("Plain").Get(), again.Get());
    // Before this step the window holds three children: the old Plain at 0, Other at 1 and the new
    // Plain at 2. Once the old one is gone, the new Plain moves down to index 1 and is still drawn
    // above Other.
    f.h.Step();
    EXPECT_FALSE(plain);
    EXPECT_EQ(again->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(WindowManager::OpenViewNames(), (std::vector<std::string>{"Other", "Plain"}));
    EXPECT_EQ(f.Count(LogLevel::Error), 0) << f.Problems();
}

TEST(WindowManager, AViewWithoutTemplateIsOneErrorAndNoView) {
    ViewFixture f;
    Ref<GameObject> old = WindowManager::ShowView("Plain", 40);
    ASSERT_TRUE(old);
    // A name that had an instance: that instance is closed before the template is looked up.
    f.log.clear();
    EXPECT_FALSE(WindowManager::ShowView("NoSuchView", 40));
    ASSERT_EQ(f.Count(LogLevel::Error), 1);
    EXPECT_NE(f.Problems().find("\"NoSuchView\""), std::string::npos) << f.Problems();
    EXPECT_FALSE(WindowManager::GetView("NoSuchView"));

    // Reusing the name of an open view for a missing template (the file went away).
    f.log.clear();
    // Moving the root makes a template that loaded a moment ago unavailable. The fixture's
    // destructor puts the earlier root back, even if an assertion leaves the test early.
    Resources::SetRoot(FACEFALL_SOURCE_DIR "/tests/fixtures/none");
    EXPECT_FALSE(WindowManager::ShowView("Plain", 40));
    EXPECT_EQ(f.Count(LogLevel::Error), 1);
    EXPECT_FALSE(WindowManager::GetView("Plain")) << "nothing registered";
    f.h.Step();
    EXPECT_FALSE(old) << "the earlier instance was closed first";
}

// Showing a pop-up turns input off on the other windows that exist at that moment. Closing a view
// turns it back on when the pop-up window has no more than one child, and a closed view stays a
// child until the frame ends. In one frame both closes see two children, so the lock stays. With a
// step between them the second close sees one, and input returns.
TEST(WindowManager, PopUpsLockInputOnOtherWindowsUntilTheLastOneGoes) {
    // Closing the two pop-ups in one frame or in two.
    for (bool sameFrame : {true, false}) {
        ViewFixture f;
        GameObject* normal = WindowManager::GetWindow(40);
        WindowManager::ShowPopUpView("Plain");
        WindowManager::ShowPopUpView("Other");
        GameObject* pop = WindowManager::GetWindow(-1);
        EXPECT_FALSE(InputOn(normal));
        EXPECT_TRUE(InputOn(pop)) << "the pop-up window keeps its input";
        GameObject* later = WindowManager::GetWindow(60);
        EXPECT_TRUE(InputOn(later)) << "a window made under the lock starts with input";

        WindowManager::CloseView("Plain");
        EXPECT_FALSE(InputOn(normal)) << "one pop-up is still open";
        if (!sameFrame) f.h.Step();
        WindowManager::CloseView("Other");
        EXPECT_EQ(InputOn(normal), !sameFrame) << (sameFrame ? "both still count as children in the frame they close"
                                                             : "the last pop-up closed in a later frame frees input");
        EXPECT_TRUE(InputOn(later)) << "never locked";
    }
}

// The rule that frees input does not ask which view is closing. Here the pop-up window has one
// child, Plain, so closing Other on window 40 unlocks input although the pop-up is still open.
TEST(WindowManager, ClosingAnyViewWhileOnePopUpIsOpenFreesInput) {
    ViewFixture f;
    WindowManager::ShowView("Other", 40);
    WindowManager::ShowPopUpView("Plain");
    GameObject* normal = WindowManager::GetWindow(40);
    ASSERT_FALSE(InputOn(normal));
    WindowManager::CloseView("Other");
    EXPECT_TRUE(InputOn(normal)) << "only the pop-up window's child count is looked at";
}

TEST(WindowManager, ClosingByNameOrObject) {
    ViewFixture f;
    Ref<GameObject> plain = WindowManager::ShowView("Plain", 40);
    WindowManager::CloseView(std::string("NotOpen"));
    // The cast picks the overload that takes an object; the call above covers the one that takes a
    // name.
    WindowManager::CloseView(static_cast<GameObject*>(nullptr));
    EXPECT_EQ(WindowManager::GetView("Plain").Get(), plain.Get()) << "unknown names and none change nothing";

    GameObject* loose = GameObject::Create("Loose");
    WindowManager::CloseWindow(loose);
    // Closing by object also drops the view's name at once, so GetView finds nothing even though
    // the object lives until the step below.
    WindowManager::CloseWindow(plain.Get());
    EXPECT_FALSE(WindowManager::GetView("Plain"));
    f.h.Step();
    EXPECT_FALSE(plain);
    EXPECT_EQ(GameObject::Find("Loose"), nullptr) << "an unregistered object passed in is destroyed too";

    // A view destroyed by other means leaves a dead entry; a later show replaces it.
    Ref<GameObject> other = WindowManager::ShowView("Other", 40);
    Destroy(other.Get());
    f.h.Step();
    EXPECT_FALSE(WindowManager::GetView("Other"));
    EXPECT_TRUE(WindowManager::ShowView("Other", 40));
}

TEST(WindowManager, CloseAllViewsAndClear) {
    ViewFixture f;
    Ref<GameObject> plain = WindowManager::ShowView("Plain", 40);
    Ref<GameObject> other = WindowManager::ShowView("Other", 60);
    Ref<GameObject> window40 = WindowManager::GetWindow(40);

    // No window exists at distance 10, so this call must leave the views at 40 and 60 alone.
    WindowManager::CloseAllViews(10);
    WindowManager::CloseAllViews(40);
    EXPECT_FALSE(WindowManager::GetView("Plain"));
    EXPECT_TRUE(WindowManager::GetView("Other"));
    // Closing all views of a distance destroys the window as well, so the next show at 40 has to
    // build a new one to hang the view on.
    f.h.Step();
    EXPECT_FALSE(window40);
    EXPECT_FALSE(plain);
    Ref<GameObject> shown = WindowManager::ShowView("Plain", 40);
    ASSERT_TRUE(shown);
    EXPECT_NE(shown->transform().parent(), nullptr);
    EXPECT_EQ(shown->transform().parent()->gameObject().Name(), "Window(40)");

    WindowManager::SetDesignResolution({1080, 1920});
    Ref<GameObject> window60 = WindowManager::GetWindow(60);
    // Clear empties the list of open views at once, while the windows and their views go at the
    // end of the frame. A later lookup builds window 60 again.
    WindowManager::Clear();
    EXPECT_TRUE(WindowManager::OpenViewNames().empty());
    f.h.Step();
    EXPECT_FALSE(window60);
    EXPECT_FALSE(other);
    EXPECT_EQ(WindowManager::GetDesignResolution(), Vec2(1080, 1920)) << "Clear keeps the design resolution";
    EXPECT_NE(WindowManager::GetWindow(60), nullptr);
}

TEST(WindowManager, ShowRightAfterCloseAllViewsBuildsANewWindow) {
    ViewFixture f;
    WindowManager::ShowView("Plain", 40);
    Ref<GameObject> old = WindowManager::GetWindow(40);

    // In one frame: the window is queued for destruction, then a view asks for it again.
    WindowManager::CloseAllViews(40);
    Ref<GameObject> shown = WindowManager::ShowView("Other", 40);
    ASSERT_TRUE(shown) << f.Problems();
    EXPECT_EQ(f.Problems(), "");
    GameObject* window = WindowManager::GetWindow(40);
    // The old window is still alive here, merely queued, so the two addresses can be compared:
    // they cannot be one reused block of memory.
    EXPECT_NE(window, old.Get());
    EXPECT_EQ(&shown->transform().parent()->gameObject(), window);

    // This step destroys the old window together with its children. Had the view been attached to
    // it, the view would die here too.
    f.h.Step();
    EXPECT_FALSE(old);
    EXPECT_TRUE(shown) << "the view lives on its new window";
    EXPECT_EQ(WindowManager::GetView("Other").Get(), shown.Get());
    // The end of the old window must not disturb the entry for distance 40, which already belongs
    // to the new one.
    EXPECT_EQ(WindowManager::GetWindow(40), window);
}
