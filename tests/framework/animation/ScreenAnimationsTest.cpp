/*
 * Plays the button, fade, zoom and drop-in animations frame by frame and checks their values at
 * chosen frames. A test makes an inactive element, adds the component, sets its fields, activates
 * it and then reads position, scale, angle or alpha through a small lambda. Frames only run
 * forward, so the checks in a test have to stand in rising frame order. The last test builds the
 * components from a JSON template instead and looks just at their fields.
 */
#include "framework/animation/ButtonBreatheAni.h"
#include "framework/animation/ButtonRotateAni.h"
#include "framework/animation/ButtonScaleAni.h"
#include "framework/animation/FadeShowAni.h"
#include "framework/animation/ViewEnterFromTopAni.h"
#include "framework/animation/ZoomInAni.h"
#include "framework/ui/UiScene.h"
#include "support/Harness.h"

#include "engine/assets/AssetFolder.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace engine;
using facefall::test::Harness;
using facefall::test::MakeUiCanvas;
using facefall::test::MakeUiElement;

// Every component starts in the first frame after it was made (frame 1 here) and builds its
// tween there; that tween's value t seconds later is the one at frame 1 + 60 t.

namespace {

/// Runs frames up to `frame` and returns what `read` gives then.
float At(Harness& h, long long frame, const std::function<float()>& read) {
    while (h.frame() < frame) h.Step();
    // A frame already passed is not run again: the loop is skipped and the present value comes
    // back. Asking for frame 20 and then frame 10 gives the value at 20 both times.
    return read();
}

/// An element under a fresh canvas, inactive so fields can be set before it wakes.
GameObject* Element(Vec2 size = {200, 100}) {
    GameObject* o = MakeUiElement(MakeUiCanvas(), "Element", {0, 0}, size);
    o->SetActive(false);
    return o;
}

} // namespace

TEST(ViewEnterFromTopAni, MovesUpWhenCreatedThenDropsWithAnOvershoot) {
    for (float delay : {0.f, 0.5f}) {
        SCOPED_TRACE(delay);
        Harness h({.width = 1080, .height = 1921});
        GameObject* o = Element({400, 400});
        o->AddComponent<QVGame::ViewEnterFromTopAni>()->Delay = delay;
        o->SetActive(true);
        auto y = [o] { return o->transform().localPosition().y; };
        // The height is odd so that integer and float halving differ: 1921 / 2 gives 960 and so
        // 1160 in all, where a float half would give 1160.5.
        EXPECT_FLOAT_EQ(y(), 960 + 200) << "half of 1921 rounded down, and half the element";
        // The delay counts from frame 1, so 0.5 s gives 1 + 30 = 31.
        const long long dropFrame = 1 + static_cast<long long>(delay * 60);
        EXPECT_FLOAT_EQ(At(h, dropFrame, y), 1160) << "still above the screen";
        float lowest = y();
        for (long long f = dropFrame + 1; f < dropFrame + 18; ++f) lowest = std::min(lowest, At(h, f, y));
        EXPECT_LT(lowest, -20) << "OutBack overshoots below the final place";
        EXPECT_FLOAT_EQ(At(h, dropFrame + 18, y), 0) << "down after 0.3 s";
    }
}

// One full breath is 3 s or 180 frames, with peaks at frames 91 and 271 and the base at 181. Frame
// 901 is 900 / 180 = 5 whole breaths after the start, so the swing has neither stopped nor
// drifted.
TEST(ButtonBreatheAni, SwingsBetweenItsScaleAndOneTenthMoreForEver) {
    Harness h;
    GameObject* o = Element();
    o->AddComponent<QVGame::ButtonBreatheAni>();
    o->SetActive(true);
    auto sx = [o] { return o->transform().localScale().x; };
    EXPECT_FLOAT_EQ(At(h, 1 + 90, sx), 1.1f) << "up in 1.5 s";
    EXPECT_FLOAT_EQ(At(h, 1 + 180, sx), 1.f) << "down in 1.5 s";
    EXPECT_FLOAT_EQ(At(h, 1 + 270, sx), 1.1f);
    EXPECT_FLOAT_EQ(At(h, 1 + 900, sx), 1.f) << "still breathing after 15 s";
    EXPECT_FLOAT_EQ(o->transform().localScale().z, 1.f);

    Destroy(o->GetComponent<QVGame::ButtonBreatheAni>());
    // A breathing still alive would be 45 frames into its next rise at frame 946 and 60 at frame
    // 961, with different scales, so two equal readings mean that it has stopped.
    const float stopped = At(h, 1 + 945, sx);
    EXPECT_FLOAT_EQ(At(h, 1 + 960, sx), stopped) << "the breathing ends with the component";
}

TEST(ButtonScaleAni, PressShrinksToNineTenthsAndReleaseGrowsBackToOne) {
    struct Case {
        const char* what;
        float templateScale;
        int holdFrames;
    };
    // A shrink takes 18 frames, so 30 lets it finish and 9 cuts it half-way. The first case also
    // starts at scale 2, to show that 0.9 and 1 are fixed targets and not factors of the
    // template's scale.
    const Case cases[] = {{"held until shrunk, from another scale", 2, 30},
                          {"released in the middle of the shrink", 1, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        GameObject* o = Element();
        o->AddComponent<Button>();
        o->AddComponent<QVGame::ButtonScaleAni>();
        o->transform().SetLocalScale({c.templateScale, c.templateScale, 1});
        o->SetActive(true);
        auto sx = [o] { return o->transform().localScale().x; };
        h.Step();
        h.Down(540, 960);
        h.Step();
        const long long press = h.frame();
        if (c.holdFrames >= 18) {
            EXPECT_FLOAT_EQ(At(h, press + 18, sx), 0.9f) << "shrunk in 0.3 s";
        }
        // Called just to run the frames. Stopping one short lets the Step after Up land on press +
        // holdFrames: with 9, the press is frame 2 and the release frame 11.
        At(h, press + c.holdFrames - 1, sx);
        const float atRelease = sx();
        h.Up(540, 960);
        h.Step();
        const long long release = h.frame();
        const float halfWay = At(h, release + 9, sx);
        EXPECT_GT(halfWay, std::min(atRelease, 0.95f)) << "growing";
        EXPECT_LT(halfWay, 1.f);
        EXPECT_FLOAT_EQ(At(h, release + 18, sx), 1.f) << "back in 0.3 s";
        // In the short case the shrink would have ended at frame 2 + 18 = 20, while the growth
        // runs from 11 to 29. A shrink left alive would pull the scale towards 0.9; at frame 51 it
        // is still 1.
        EXPECT_FLOAT_EQ(At(h, release + 40, sx), 1.f) << "the late end of the shrink does not win";
        EXPECT_FLOAT_EQ(o->transform().localScale().z, 1.f);
    }
}

// A loop is 60 frames of rest, 30 to turn to 10° and 60 to spring back, 150 in all. The first turn
// runs from frame 61 to 91 and the return from 91 to 151; after the next rest the second turn
// begins at 211.
TEST(ButtonRotateAni, RestsOneSecondThenWigglesEveryTwoAndAHalfSeconds) {
    Harness h;
    GameObject* o = Element();
    o->AddComponent<ButtonRotateAni>();
    o->SetActive(true);
    auto angle = [o] { return o->transform().rotation(); };
    for (long long f = 1; f <= 61; ++f) ASSERT_FLOAT_EQ(At(h, f, angle), 0) << "frame " << f;
    EXPECT_GT(At(h, 61 + 15, angle), 5) << "turning";
    EXPECT_NEAR(At(h, 61 + 30, angle), 10, 1e-3) << "at 10° after 0.5 s";
    float lowest = 10;
    for (long long f = 92; f < 151; ++f) lowest = std::min(lowest, At(h, f, angle));
    EXPECT_LT(lowest, -0.5f) << "springs back past 0° (OutElastic)";
    EXPECT_NEAR(At(h, 61 + 90, angle), 0, 1e-3) << "back at 0° 1 s later";
    EXPECT_NEAR(At(h, 61 + 120, angle), 0, 1e-3) << "resting";
    EXPECT_NEAR(At(h, 61 + 150 + 30, angle), 10, 1e-3) << "the next loop turns 2.5 s after the first";
    EXPECT_NEAR(At(h, 61 + 5 * 150 + 30, angle), 10, 1e-3) << "and so on";
}

TEST(FadeShowAni, FadesEveryActiveImageFromZeroToAlpha) {
    Harness h;
    GameObject* o = Element();
    Image* own = o->GetComponent<Image>();
    Image* child = MakeUiElement(o, "Child", {0, 0}, {50, 50})->GetComponent<Image>();
    // The alpha differs from both 0 and 0.7 and the colour channels differ from one another, so a
    // fade that kept the old alpha or wrote the whole colour would show.
    child->color = {0.2f, 0.4f, 0.6f, 0.3f};
    GameObject* hidden = MakeUiElement(o, "Hidden", {0, 0}, {50, 50});
    hidden->SetActive(false);
    hidden->GetComponent<Image>()->color.a = 0.5f;
    o->AddComponent<FadeShowAni>();
    o->SetActive(true);
    EXPECT_FLOAT_EQ(own->color.a, 0) << "not drawn before it starts";
    EXPECT_FLOAT_EQ(At(h, 1, [&] { return child->color.a; }), 0);
    // Frame 25 is half of the 0.8 s fade, where a linear one would be at 0.35; being above that
    // means the easing is fast at first.
    EXPECT_GT(At(h, 1 + 24, [&] { return child->color.a; }), 0.35f);
    EXPECT_FLOAT_EQ(At(h, 1 + 48, [&] { return own->color.a; }), 0.7f) << "0.7 after 0.8 s";
    EXPECT_FLOAT_EQ(child->color.a, 0.7f) << "whatever its alpha in the template";
    EXPECT_FLOAT_EQ(child->color.b, 0.6f) << "keeping its colour";
    EXPECT_FLOAT_EQ(hidden->GetComponent<Image>()->color.a, 0.5f) << "inactive objects are left out";
}

TEST(FadeShowAni, DestroyingItStopsTheFadesWhereTheyAre) {
    Harness h;
    GameObject* o = Element();
    auto* fade = o->AddComponent<FadeShowAni>();
    fade->Alpha = 1;
    fade->AniTime = 1;
    o->SetActive(true);
    Image* own = o->GetComponent<Image>();
    ASSERT_GT(At(h, 1 + 30, [&] { return own->color.a; }), 0.3f);
    Destroy(fade);
    const float left = At(h, 1 + 31, [&] { return own->color.a; }); // it goes at the end of this frame
    EXPECT_LT(left, 1);
    // Frame 91 is past frame 61, where the 1 s fade would have reached 1, so an unchanged alpha
    // means that it was stopped.
    EXPECT_FLOAT_EQ(At(h, 1 + 90, [&] { return own->color.a; }), left);
}

TEST(ZoomInAni, InvisibleAtFirstThenBouncesToFullSize) {
    struct Case {
        float delay;
        long long zoomFrame; // the frame whose routines phase builds the zoom
    };
    // Without a delay the zoom is still built one frame after the start, in frame 2; 0.5 s is 30
    // frames, which gives 1 + 30 = 31.
    for (const Case c : {Case{0, 2}, Case{0.5f, 31}}) {
        SCOPED_TRACE(c.delay);
        Harness h;
        GameObject* o = Element();
        o->AddComponent<ZoomInAni>()->Delay = c.delay;
        o->SetActive(true);
        auto sx = [o] { return o->transform().localScale().x; };
        EXPECT_FLOAT_EQ(sx(), 0) << "already when created";
        EXPECT_FLOAT_EQ(At(h, c.zoomFrame, sx), 0) << "waits at least until the next frame";
        bool dipped = false;
        float previous = 0;
        for (long long f = c.zoomFrame + 1; f < c.zoomFrame + 48; ++f) {
            const float s = At(h, f, sx);
            ASSERT_LE(s, 1.f + 1e-6f) << "frame " << f;
            // The 1e-4 margin keeps rounding between two nearly equal frames from counting as a
            // bounce.
            dipped = dipped || s < previous - 1e-4f;
            previous = s;
        }
        EXPECT_TRUE(dipped) << "OutBounce falls back on its way";
        EXPECT_FLOAT_EQ(At(h, c.zoomFrame + 48, sx), 1) << "full size after 0.8 s";
    }
}

TEST(ScreenAnimations, TemplatesPlaceThemWithTheirFields) {
    facefall::test::AssetFolder folder;
    // Type names stand without a namespace, for the QVGame components as for the global ones.
    // Alpha 0.5 and the AniTimes 0.4 and 0.6 differ from the defaults of 0.7 and 0.8 that the
    // tests above see, so a field that was not read would show.
    folder.Write("Prefabs/Animated.json", R"({"name": "Animated", "components": [
        {"type": "ViewEnterFromTopAni", "fields": {"Delay": 0.25}},
        {"type": "ButtonBreatheAni"}, {"type": "ButtonScaleAni"}, {"type": "ButtonRotateAni"},
        {"type": "FadeShowAni", "fields": {"Alpha": 0.5, "AniTime": 0.4}},
        {"type": "ZoomInAni", "fields": {"Delay": 0.1, "AniTime": 0.6}}]})");
    Harness h;
    auto prefab = Resources::Load<ObjectTemplate>("Prefabs/Animated");
    ASSERT_TRUE(prefab) << folder.Problems();
    Ref<GameObject> o = Instantiate(*prefab);
    ASSERT_TRUE(o) << folder.Problems();
    EXPECT_FLOAT_EQ(o->GetComponent<QVGame::ViewEnterFromTopAni>()->Delay, 0.25f);
    EXPECT_NE(o->GetComponent<QVGame::ButtonBreatheAni>(), nullptr);
    EXPECT_NE(o->GetComponent<QVGame::ButtonScaleAni>(), nullptr);
    EXPECT_NE(o->GetComponent<ButtonRotateAni>(), nullptr);
    EXPECT_FLOAT_EQ(o->GetComponent<FadeShowAni>()->Alpha, 0.5f);
    EXPECT_FLOAT_EQ(o->GetComponent<FadeShowAni>()->AniTime, 0.4f);
    EXPECT_FLOAT_EQ(o->GetComponent<ZoomInAni>()->Delay, 0.1f);
    EXPECT_FLOAT_EQ(o->GetComponent<ZoomInAni>()->AniTime, 0.6f);
}
