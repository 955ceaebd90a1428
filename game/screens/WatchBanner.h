#pragma once
// The banner over a replayed best game (the watch mode): the game's score, the speed it plays
// at and a button to stop. Its template (Prefabs/View/WatchBanner) is a canvas of its own
// above every screen, outside the screens' catalogue, so the replayed game sees no screen
// more than it had; nothing in it takes the pointer (the record's own presses must reach the
// game below), and whoever runs the replay tests the player's taps against ButtonAt.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class TextLabel;
} // namespace engine

class WatchBanner : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/View/WatchBanner/WatchBanner";
    /// The speeds the speed button steps through, in recorded frames per shown frame.
    static constexpr int SPEEDS[] = {1, 2, 4};

    engine::Ref<engine::TextLabel> mTitle;
    engine::Ref<engine::Image> mSpeedButton;
    engine::Ref<engine::TextLabel> mSpeedLabel;
    engine::Ref<engine::Image> mStopButton;

    /// Builds the banner over the running engine's scene; nullptr when its template is missing.
    static WatchBanner* Show(int score);
    /// The speed shown ("2×").
    void SetSpeed(int speed);
    /// The next of SPEEDS after `speed`, back to the first after the last.
    static int NextSpeed(int speed);

    enum class Button { None, Speed, Stop };
    /// The banner's button under a framebuffer point (top-left origin).
    Button ButtonAt(engine::Vec2 pixels) const;
};
