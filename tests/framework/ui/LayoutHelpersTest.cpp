/*
 * Checks the UI layout helpers against hand-worked numbers: safe-area bands, the tablet test,
 * world rectangles, overlap and the inset for the notched phone. Screen size and dots per inch are
 * global state, so a test that depends on them builds a Harness of the wanted size before it asks
 * the helper. The table tests build a new Harness for each row. The inset test goes through
 * InsetOffsets, which builds a canvas with a stretched panel and returns the offsets left on it,
 * in canvas units rather than pixels.
 */
#include "framework/ui/AutoSetAnchorPosForIphonex.h"
#include "framework/ui/DeviceUtil.h"
#include "framework/ui/RectTransformExtensions.h"
#include "framework/ui/SafeAreaManager.h"
#include "framework/ui/UiScene.h"
#include "support/Harness.h"
#include "support/LogCapture.h"

#include "engine/core/Screen.h"
#include "engine/platform/DeviceScreen.h"
#include "engine/ui/CanvasScaler.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace KWGameUtil;
using Core::Velkor::Scripts::Util::Device::DeviceUtil;
using facefall::test::Harness;

// The bands are what the safe area leaves over at the two ends of the height, with y counted from
// the bottom. In the first row the bottom band is the area's y, 80, and the top band is 2340 - 80
// - 2180 = 80. The headless notched phone gives 102 and 2436 - 102 - 2202 = 132.
TEST(SafeAreaManager, BandHeightsComeFromThePlatformsSafeArea) {
    struct Case {
        const char* what;
        int w, h;
        Rect safeArea; // empty: as the headless platform reports it
        float top, bottom;
    };
    const Case cases[] = {
        {"a phone with bands of 80", 1080, 2340, {0, 80, 1080, 2180}, 80, 80},
        {"no unsafe bands", 1080, 1920, {}, 0, 0},
        {"the notched phone headless", 1125, 2436, {}, 132, 102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h({.width = c.w, .height = c.h});
        // An empty rectangle keeps the area that came with this row's Harness; setting it would
        // replace the platform's own answer, which the last two rows test.
        if (c.safeArea.width > 0) Screen::SetSafeArea(c.safeArea);
        EXPECT_EQ(SafeAreaManager::ScreenRect(), (Rect{0, 0, float(c.w), float(c.h)}));
        EXPECT_FLOAT_EQ(SafeAreaManager::TopSafeAreaHeight(), c.top);
        EXPECT_FLOAT_EQ(SafeAreaManager::BottomSafeAreaHeight(), c.bottom);
        // False is expected even in the rows with bands, so this query cannot stand in for a check
        // of the two heights.
        EXPECT_FALSE(SafeAreaManager::VerticalSafeAreaIsPresent());
    }
    EXPECT_EQ(DeviceSafeArea(1125, 2436), (Rect{0, 102, 1125, 2202}));
    EXPECT_EQ(DeviceSafeArea(2436, 1125), (Rect{0, 0, 2436, 1125})) << "only the portrait phone has bands";
}

TEST(DeviceUtil, TabletsHaveADiagonalOfSevenInchesOrMore) {
    struct Case {
        const char* what;
        int w, h;
        float dpi;
        bool tablet;
    };
    const Case cases[] = {
        {"a 9.7-inch tablet", 1536, 2048, 264, true},
        {"a 5.2-inch phone", 1080, 1920, 420, false},
        {"exactly 7 inches", 840, 1120, 200, true},
        {"just under 7 inches", 840, 1120, 200.1f, false},
        {"no dots per inch reported", 1080, 1920, 0, true},
        {"the headless platform's phone", 1080, 1920, HEADLESS_DPI, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h({.width = c.w, .height = c.h});
        Screen::SetDpi(c.dpi);
        EXPECT_EQ(DeviceUtil::IsPadOrTablet(), c.tablet);
    }
}

TEST(RectTransformExtensions, WorldRectPutsThePivotOnTheWorldPosition) {
    Harness h;
    GameObject* holder = GameObject::Create("Holder");
    GameObject* o = GameObject::Create("Element", &holder->transform());
    o->transform().EnableRect();
    o->transform().SetSizeDelta({200, 100});
    o->transform().SetPivot({0.5f, 0.5f});
    o->transform().SetPosition({300, 400, 0});
    // A centred pivot puts half the size on each side: 300 - 100 = 200 and 400 - 50 = 350.
    EXPECT_EQ(RectTransformExtensions::WorldRect(o->transform()), (Rect{200, 350, 200, 100}));

    o->transform().SetPivot({0, 1});
    holder->transform().SetLocalScale({2, 0.5f, 1});
    // Scaling the parent also moves the child in the world, so the position is set again to keep
    // the expected numbers simple.
    o->transform().SetPosition({300, 400, 0});
    EXPECT_EQ(RectTransformExtensions::WorldRect(o->transform()), (Rect{300, 350, 400, 50}))
        << "size times world scale, hanging from a top-left pivot";
}

TEST(RectTransformExtensions, OverlapsNeedsSharedAreaNotJustAnEdge) {
    Harness h;
    auto element = [](Vec3 at, Vec2 size) {
        GameObject* o = GameObject::Create("Element");
        o->transform().EnableRect();
        o->transform().SetSizeDelta(size);
        o->transform().SetPosition(at);
        return &o->transform();
    };
    Transform& a = *element({0, 0, 0}, {100, 100});
    Transform& touching = *element({100, 0, 0}, {100, 100});
    Transform& cornerOnly = *element({100, 100, 0}, {100, 100});
    // Covers 49..149 by 0..100, so it shares a strip one unit wide with a; the two before it start
    // exactly at 50.
    Transform& overlapping = *element({99, 50, 0}, {100, 100});
    EXPECT_FALSE(RectTransformExtensions::Overlaps(a, touching));
    EXPECT_FALSE(RectTransformExtensions::Overlaps(a, cornerOnly));
    EXPECT_TRUE(RectTransformExtensions::Overlaps(a, overlapping));
    EXPECT_TRUE(RectTransformExtensions::Overlaps(overlapping, a));

    // a covers -50..50 on both axes. A width of -60 about x = 60 runs from 90 back to 30.
    Transform& inverted = *element({60, 0, 0}, {-60, 100});
    // By default a negative width is not turned round, so there is no overlap. With the flag true
    // the span is read as 30..90 and shares 30..50 with a.
    EXPECT_FALSE(RectTransformExtensions::Overlaps(a, inverted));
    EXPECT_FALSE(RectTransformExtensions::Overlaps(a, inverted, false));
    EXPECT_TRUE(RectTransformExtensions::Overlaps(a, inverted, true));
}

namespace {

/// Offsets the component leaves on a stretched element under a canvas scaled from a
/// reference height of 1920, on a screen of w × h pixels.
std::pair<Vec2, Vec2> InsetOffsets(int w, int h, bool nameTheCanvas) {
    Harness harness({.width = w, .height = h});
    GameObject* canvas = facefall::test::MakeUiCanvas();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    GameObject* panel = GameObject::Create("Panel", &canvas->transform());
    panel->transform().SetAnchors({0, 0}, {1, 1});
    panel->transform().SetSizeDelta({0, 0});
    panel->SetActive(false); // wakes when activated, with mCanvas set
    auto* inset = panel->AddComponent<AutoSetAnchorPosForIphonex>();
    // Left unset, the component has to find the canvas among the panel's parents; both ways must
    // give the same offsets.
    if (nameTheCanvas) inset->mCanvas = canvas->GetComponent<Canvas>();
    panel->SetActive(true);
    harness.Step(3); // once: nothing happens later
    return {panel->transform().offsetMin(), panel->transform().offsetMax()};
}

void ExpectVecNear(Vec2 actual, Vec2 expected) {
    // The expected values are rounded to two decimals, hence the tolerance.
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

} // namespace

// Offsets are pixels times 1920 / screen height. In portrait 132 * 1920 / 2436 = 104.04 at both
// ends; in landscape 132 * 1920 / 1125 = 225.28 at the sides and 63 * 1920 / 1125 = 107.52 at the
// bottom. The last row shows that the width alone does not select the inset.
TEST(AutoSetAnchorPosForIphonex, InsetsOnlyTheNotchedPhonesScreens) {
    struct Case {
        const char* what;
        int w, h;
        Vec2 min, max;
    };
    const Case cases[] = {
        {"portrait", 1125, 2436, {0, 104.04f}, {0, -104.04f}},
        {"landscape", 2436, 1125, {225.28f, 107.52f}, {-225.28f, 0}},
        {"another phone", 1080, 1920, {0, 0}, {0, 0}},
        {"the notched phone's width only", 1125, 2000, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        for (bool named : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (named ? ", mCanvas set" : ", the canvas above"));
            const auto [min, max] = InsetOffsets(c.w, c.h, named);
            ExpectVecNear(min, c.min);
            ExpectVecNear(max, c.max);
        }
    }
}

TEST(AutoSetAnchorPosForIphonex, WithoutACanvasScalerLeavesTheElementAndSaysSo) {
    facefall::test::LogCapture log;
    Harness h({.width = 1125, .height = 2436});
    GameObject* canvas = facefall::test::MakeUiCanvas();
    GameObject* panel = GameObject::Create("Panel", &canvas->transform());
    panel->transform().SetAnchors({0, 0}, {1, 1});
    panel->transform().SetSizeDelta({0, 0});
    // The panel is active here, so the component wakes inside this call and the results can be
    // checked without running a frame.
    panel->AddComponent<AutoSetAnchorPosForIphonex>();
    EXPECT_EQ(panel->transform().offsetMin(), (Vec2{0, 0}));
    EXPECT_EQ(panel->transform().offsetMax(), (Vec2{0, 0}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << log.Problems();
}
