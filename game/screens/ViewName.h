#pragma once
// The screens of the game: each name is the path of the screen's template under
// "Prefabs/View/".

struct ViewName {
    static constexpr const char* GAME_VIEW = "GameView/GameView";
    static constexpr const char* MERGE_NEW_EMOJI_VIEW = "MergeNewEmojiView/MergeNewEmojiView";
    static constexpr const char* SETTING_VIEW = "SettingView/SettingView";
    static constexpr const char* GAME_FINISH_VIEW = "GameFinishView/GameFinishView";
    static constexpr const char* RATE_VIEW = "RateView/RateView";
    static constexpr const char* VIDEO_REWARD_BTN_TOOL_VIEW = "VideoGetBtnToolView/VideoGetBtnToolView";
    /// Beside the catalogue: the pause screen, over the game while no game time passes.
    static constexpr const char* PAUSE_VIEW = "PauseView/PauseView";

    /// Every screen of the catalogue: the state dump names the open ones from it, and the
    /// tests that look at every screen (in every language) take their list from it.
    static constexpr const char* ALL[] = {GAME_VIEW, MERGE_NEW_EMOJI_VIEW,       SETTING_VIEW, GAME_FINISH_VIEW,
                                          RATE_VIEW, VIDEO_REWARD_BTN_TOOL_VIEW, PAUSE_VIEW};
};
