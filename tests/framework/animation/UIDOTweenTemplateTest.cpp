/*
 * Writes view templates as JSON into an AssetFolder, loads them with Resources::Load or
 * ViewController, and checks the UIDOTween steps they carry, first as plain field values and then
 * in motion. The harness moves time on frame by frame, so a test reads a tween's effect only after
 * stepping. Callback bindings are observed through a small counting component that the templates
 * refer to by its registered name. The last test also draws a screen in software and compares
 * pixels with the blends expected half-way.
 */
#include "framework/animation/UIDOTween.h"
#include "support/Pixels.h"

#include "engine/assets/AssetFolder.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/camera/Camera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "framework/ui/ViewController.h"
#include "framework/ui/WindowManager.h"
#include "support/Harness.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace engine;
using facefall::test::AssetFolder;
using facefall::test::Harness;
using QVGame::TweenType;
using QVGame::UIDOTween;
namespace fs = std::filesystem;

using facefall::test::PixelAt;
using facefall::test::Rgb;

namespace {

// A target for the callback lists' template bindings.
class TweenCallCounter : public Component {
public:
    // OnStart and StartEvent both lead here in the first test, so the total tells how far the
    // tween has come: 1 after waking, 2 after its end.
    int hits = 0;
    void Hit() { ++hits; }
};

// The templates name the component and "Hit" as strings; renaming either one here means changing
// the JSON below as well.
FACEFALL_COMPONENT(TweenCallCounter) { type.Method("Hit", &TweenCallCounter::Hit); }

// Steps whole frames until unscaled time has moved on by the given seconds, so it may overshoot by
// part of a frame. At least one frame runs, even for 0. The 1e-9 absorbs rounding in the summed
// time, which could otherwise cost one frame too many.
void RunRealFor(Harness& h, double seconds) {
    const double end = h.engine().unscaledTime() + seconds;
    do {
        h.Step();
    } while (h.engine().unscaledTime() + 1e-9 < end);
}

// Null stands for both a missing child and a child without a tween, so callers need a single
// check.
UIDOTween* TweenOf(GameObject& view, const char* child) {
    Transform* t = view.transform().Find(child);
    return t ? t->gameObject().GetComponent<UIDOTween>() : nullptr;
}

} // namespace

TEST(UIDOTweenTemplate, StepsFlagsAndCallbacksComeFromTheTemplate) {
    AssetFolder folder;
    // The mode is given once by name and once by number; 3 has to read as ScaleTween. StartEvent
    // names no target, and its call still has to reach the counter on the view itself.
    folder.Write("Prefabs/View/Bound.json", R"({"name": "Bound", "components": [
        {"type": "TweenCallCounter"},
        {"type": "Image"},
        {"type": "UIDOTween", "fields": {
          "playOnEnable": true, "IsExecuteStartAction": true, "IsExecuteCloseAction": false,
          "StartSingleTweens": [
            {"mode": "ImageTween", "delay": 0.05, "tweenTime": 0.1, "startAlpha": 0, "endAlpha": 1, "ease": "OutBack"},
            {"mode": 3, "tweenTime": 0.1, "useCurve": true, "startScale": [0, 0], "endScale": [2, 2],
             "curve": {"mode": "linear", "keys": [[0, 0], [0.5, 1], [1, 0.5]]}}],
          "StartEvent": [{"component": "TweenCallCounter", "method": "Hit"}],
          "OnStart": [{"target": "", "component": "TweenCallCounter", "method": "Hit"}]}}]})");
    Harness h;
    auto prefab = Resources::Load<ObjectTemplate>("Prefabs/View/Bound");
    ASSERT_TRUE(prefab) << folder.Problems();
    Ref<GameObject> view = Instantiate(*prefab);
    ASSERT_TRUE(view) << folder.Problems();
    auto* tween = view->GetComponent<UIDOTween>();
    auto* counter = view->GetComponent<TweenCallCounter>();
    ASSERT_EQ(tween->StartSingleTweens.size(), 2u);
    EXPECT_EQ(tween->StartSingleTweens[0].ease, Ease::OutBack);
    EXPECT_FLOAT_EQ(tween->StartSingleTweens[0].delay, 0.05f);
    EXPECT_EQ(tween->StartSingleTweens[1].mode, TweenType::ScaleTween);
    EXPECT_FALSE(tween->IsExecuteCloseAction);
    // No frame has been stepped yet, so this hit can only come from within Instantiate.
    EXPECT_EQ(counter->hits, 1) << "OnStart ran as the copy woke";

    // The curved step peaks half-way at the full end scale and ends at half of it.
    float peak = 0;
    // Forty frames are about two thirds of a second, longer than both steps even when added end to
    // end: 0.05 + 0.1 + 0.1 = 0.25 s.
    for (int i = 0; i < 40; ++i) {
        h.Step();
        peak = std::max(peak, view->transform().localScale().x);
    }
    // The peak is sampled once a frame. At 60 frames a second the scale climbs about 0.67 a frame
    // and then falls 0.33, so the best sample can lie up to 0.22 below 2; a much tighter tolerance
    // would depend on where the frames happen to fall.
    EXPECT_NEAR(peak, 2, 0.25);
    EXPECT_NEAR(view->transform().localScale().x, 1, 1e-4) << "a curve ending at 0.5 ends half-way";
    EXPECT_EQ(counter->hits, 2) << "StartEvent ran once at the end";
    EXPECT_EQ(folder.Count(LogLevel::Error), 0) << folder.Problems();
}

TEST(UIDOTweenTemplate, AlphasOutsideZeroToOneAreClampedAsTheyAreRead) {
    AssetFolder folder;
    folder.Write("Prefabs/View/Fade.json", R"({"name": "Fade", "active": false, "components": [{"type": "Image"},
        {"type": "UIDOTween", "fields": {"StartSingleTweens": [
          {"mode": "ImageTween", "startAlpha": -0.5, "endAlpha": 2},
          {"mode": "CanvasTween", "startAlpha": 1.5, "endAlpha": -3},
          {"mode": "ImageTween", "startAlpha": 0.25, "endAlpha": 0.75}]}}]})");
    Harness h;
    auto prefab = Resources::Load<ObjectTemplate>("Prefabs/View/Fade");
    ASSERT_TRUE(prefab) << folder.Problems();
    Ref<GameObject> view = Instantiate(*prefab);
    ASSERT_TRUE(view) << folder.Problems();
    const auto& steps = view->GetComponent<UIDOTween>()->StartSingleTweens;
    ASSERT_EQ(steps.size(), 3u);
    // Each end is clamped by itself: -0.5 to 0, 2 to 1, 1.5 to 1 and -3 to 0, while the third step
    // lies inside the range and passes unchanged. Exact comparison works because a float holds all
    // these values exactly.
    EXPECT_EQ(steps[0].startAlpha, 0.f);
    EXPECT_EQ(steps[0].endAlpha, 1.f);
    EXPECT_EQ(steps[1].startAlpha, 1.f);
    EXPECT_EQ(steps[1].endAlpha, 0.f) << "clamped, not the below-zero rule's 1";
    EXPECT_EQ(steps[2].startAlpha, 0.25f);
    EXPECT_EQ(steps[2].endAlpha, 0.75f);
}

TEST(UIDOTweenTemplate, AMalformedStepIsOneErrorNamingIt) {
    struct Case {
        const char* step;
        // Matched as a part of the log text, so the wording around it is free to change.
        const char* problem;
    };
    const Case cases[] = {
        {R"({"mode": "SpinTween"})", "unknown tween type \"SpinTween\""},
        {R"({"mode": 2, "duration": 1})", "unknown key \"duration\""},
        {R"({"tweenTime": "long"})", "\"tweenTime\""},
        {R"({"ease": "Wobbly"})", "\"ease\""},
    };
    // A new folder and harness for each case keep the error count below from adding up over the
    // cases.
    for (const Case& c : cases) {
        AssetFolder folder;
        folder.Write("Prefabs/View/Bad.json", std::string(R"({"components": [{"type": "UIDOTween", "fields": {
            "EndSingleTweens": [)") + c.step + "]}}]}");
        Harness h;
        auto prefab = Resources::Load<ObjectTemplate>("Prefabs/View/Bad");
        // The bad step may be refused at loading or at instantiating; either way the copy ends up
        // null.
        Ref<GameObject> copy = prefab ? Instantiate(*prefab) : Ref<GameObject>();
        EXPECT_FALSE(copy) << c.step;
        // Exactly one: a bad step must not set off follow-up errors. Being an ASSERT, a wrong
        // count also ends the test before the remaining cases.
        ASSERT_EQ(folder.Count(LogLevel::Error), 1) << c.step << "\n" << folder.Problems();
        EXPECT_NE(folder.Problems().find("EndSingleTweens"), std::string::npos) << folder.Problems();
        EXPECT_NE(folder.Problems().find(c.problem), std::string::npos) << folder.Problems();
    }
}

// The showcase screen opens with one step of every kind, all from 0.1 s to 0.5 s; at 0.3 s
// each is half-way. The screenshot is kept in the build folder for a look.
TEST(UIDOTweenTemplate, ShowcaseMidSequenceScreenshot) {
    AssetFolder folder;
    fs::copy(FACEFALL_SOURCE_DIR "/tests/fixtures/views/Prefabs", folder.Dir() / "Prefabs",
             fs::copy_options::recursive);
    // copy_file does not create missing folders, so the target folder has to exist first.
    fs::create_directories(folder.Dir() / "Fonts");
    fs::copy_file(FACEFALL_BINARY_DIR "/assets/Fonts/NotoSansCJK-Bold.otf",
                  folder.Dir() / "Fonts/NotoSansCJK-Bold.otf");

    Harness h;
    auto renderer = Renderer::CreateSoftware(1080, 1920);
    ASSERT_TRUE(renderer);
    RenderModule& rendering = h.engine().GetModule<RenderModule>();
    rendering.SetRenderer(renderer.get(), false);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    // Camera and clear colour are both black because the pixel checks count on it: white at half
    // alpha over black gives 0.5 × 255, about 128.
    cam->AddComponent<Camera>()->backgroundColor = Color::Black();
    rendering.clearColor = Color::Black();
    KWGameUtil::WindowManager::SetDesignResolution({1080, 1920});

    Ref<GameObject> view = KWGameUtil::ViewController::ShowNormalView("TweenShowcase");
    ASSERT_TRUE(view) << folder.Problems();
    RunRealFor(h, 0.3);

    const char* kinds[] = {"Panel", "Slider", "Badge", "Group", "Caption", "Score"};
    for (const char* k : kinds) ASSERT_TRUE(TweenOf(*view, k) && TweenOf(*view, k)->IsRunning()) << k;
    GameObject& panel = view->transform().Find("Panel")->gameObject();
    GameObject& slider = view->transform().Find("Slider")->gameObject();
    GameObject& badge = view->transform().Find("Badge")->gameObject();
    // As a share of the 0.4 s run this is 0.024 s, roughly a frame and a half of timing slack.
    const float tolerance = 0.06f;
    EXPECT_NEAR(panel.GetComponent<Image>()->color.a, 0.5f, tolerance);
    // The slider crosses 800 units, from 400 left of the centre to 400 right of it, so the slack
    // is 800 × 0.06 = 48 units.
    EXPECT_NEAR(slider.transform().localPosition().x, 0, 800 * tolerance);
    EXPECT_NEAR(badge.transform().localScale().x, 1, tolerance);
    EXPECT_NEAR(view->transform().Find("Group")->gameObject().GetComponent<CanvasGroup>()->alpha, 0.5f, tolerance);
    EXPECT_NEAR(view->transform().Find("Caption")->gameObject().GetComponent<Text>()->color.a, 0.5f, tolerance);
    EXPECT_NEAR(view->transform().Find("Score")->gameObject().GetComponent<TextLabel>()->color.a, 0.5f, tolerance);

    const fs::path out = fs::path(FACEFALL_BINARY_DIR) / "test_output" / "tween_showcase_mid.png";
    fs::create_directories(out.parent_path());
    ASSERT_TRUE(rendering.SaveScreenshot(out.string()));
    SDL_Surface* raw = IMG_Load(out.string().c_str());
    ASSERT_TRUE(raw);
    // Conversion makes a second surface with a fixed byte order, whatever format the PNG loaded
    // as. The first can go at once; this one has to live until the last PixelAt.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    // The white panel (centre 540, 1260) at half alpha over black: mid grey.
    const Rgb grey = PixelAt(shot, 540, 1260);
    // An alpha off by 0.06 shifts the grey by about 15 levels, which 20 still covers.
    EXPECT_NEAR(grey.r, 128, 20);
    EXPECT_NEAR(grey.g, 128, 20);
    // The red slider has moved from x = 140 to the middle (540, 760).
    const Rgb mid = PixelAt(shot, 540, 760);
    EXPECT_GT(mid.r, 180);
    EXPECT_LT(mid.g, 90);
    const Rgb start = PixelAt(shot, 140, 760);
    EXPECT_LT(start.r, 40) << "nothing left where the slider started";
    // The green group at half alpha (540, 1610).
    const Rgb group = PixelAt(shot, 540, 1610);
    // Full green here is 0xC0 = 192, so half alpha over black leaves 96.
    EXPECT_NEAR(group.g, 0xC0 / 2, 20);
    SDL_FreeSurface(shot);
    EXPECT_EQ(folder.Count(LogLevel::Error), 0) << folder.Problems();
}
