/*
 * Builds the replay banner from its template, writes the score and speed into its labels, and
 * tells which of its buttons lies under a point. It takes no input and runs no replay: its caller
 * passes taps to ButtonAt, picks a speed with NextSpeed and shows it with SetSpeed.
 */
#include "game/screens/WatchBanner.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/data/LocalizedText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

#include <algorithm>
#include <string>

using namespace engine;

FACEFALL_COMPONENT(WatchBanner) {
    type.Field("mTitle", &WatchBanner::mTitle)
        .Field("mSpeedButton", &WatchBanner::mSpeedButton)
        .Field("mSpeedLabel", &WatchBanner::mSpeedLabel)
        .Field("mStopButton", &WatchBanner::mStopButton);
}

namespace {
constexpr const char* TITLE_TERM = "WatchBanner";

/// Whether a framebuffer point (top-left origin) lies on an element of an overlay canvas.
bool Covers(const Transform& t, Vec2 pixels) {
    const Canvas* canvas = t.gameObject().GetComponentInParent<Canvas>();
    if (!canvas) return false;
    const Affine2 toScreen = canvas->WorldToScreen();
    // The bounds start inside out, so the first corner replaces all four. A rotated element is
    // tested by the upright box around its corners.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const Vec3& corner : t.GetWorldCorners()) {
        const Vec3 s = toScreen.Apply(corner);
        // Canvas points count y from the bottom, the pointer from the top: on a screen 1920 high,
        // a corner at 1800 becomes 120.
        const float y = float(Screen::Height()) - s.y;
        left = std::min(left, s.x), right = std::max(right, s.x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    return pixels.x >= left && pixels.x <= right && pixels.y >= top && pixels.y <= bottom;
}
} // namespace

// The result is also nullptr when the template yields no object or one without this component, so
// callers must check it.
WatchBanner* WatchBanner::Show(int score) {
    const auto tmpl = Resources::Load<ObjectTemplate>(TEMPLATE);
    if (!tmpl) {
        Log::Error(std::string("watch: no banner template ") + TEMPLATE);
        return nullptr;
    }
    Ref<GameObject> made = Instantiate(*tmpl, nullptr);
    WatchBanner* banner = made ? made->GetComponent<WatchBanner>() : nullptr;
    if (!banner) return nullptr;
    if (banner->mTitle) banner->mTitle->SetText(LocalizedText().Term(TITLE_TERM, {std::to_string(score)}));
    banner->SetSpeed(SPEEDS[0]);
    return banner;
}

// Changes the label only; the pace of the replay is up to the caller.
void WatchBanner::SetSpeed(int speed) {
    if (mSpeedLabel) mSpeedLabel->SetText(std::to_string(speed) + "\u00d7");
}

int WatchBanner::NextSpeed(int speed) {
    // The loop stops one short of the end so that i + 1 stays in range: 1 gives 2 and 2 gives 4,
    // while 4, or a speed not in the list, falls through to 1.
    for (size_t i = 0; i + 1 < std::size(SPEEDS); ++i)
        if (SPEEDS[i] == speed) return SPEEDS[i + 1];
    return SPEEDS[0];
}

WatchBanner::Button WatchBanner::ButtonAt(Vec2 pixels) const {
    if (mStopButton && Covers(mStopButton->transform(), pixels)) return Button::Stop;
    if (mSpeedButton && Covers(mSpeedButton->transform(), pixels)) return Button::Speed;
    return Button::None;
}
