#include "game/screens/PauseOpener.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "framework/ui/WindowManager.h"
#include "game/PlayerStats.h"
#include "game/playfield/GameViewController.h"
#include "game/screens/PauseView.h"
#include "game/screens/ViewName.h"

#include <string>
#include <vector>

FACEFALL_COMPONENT(PauseOpener) { type.Field("mPauseButton", &PauseOpener::mPauseButton); }

void PauseOpener::Start() {
    if (mPauseButton) mPauseButton->onClick.AddListener([] { PauseView::Open(); });
}

void PauseOpener::Update() {
    if (!engine::Input::GetKeyDown(engine::Key::Pause)) return;
    // As the other keys: only while nothing covers the game screen (the pause screen's own
    // key handling closes it again).
    if (KWGameUtil::WindowManager::OpenViewNames() == std::vector<std::string>{ViewName::GAME_VIEW}) PauseView::Open();
}

void PauseOpener::OnApplicationPause(bool paused) {
    if (paused) {
        PlayerStats::Running().Write();
        return;
    }
    // Back from being unseen: the player finds the game paused, where it was. The pause key
    // does it, so a recording of the run holds the press and its replay pauses too.
    if (GameViewController::Instance().IsGameOver()) return;
    engine::InputState& input = engine::Engine::Current()->input();
    input.Queue(engine::KeyEvent{engine::Key::Pause, true});
    input.Queue(engine::KeyEvent{engine::Key::Pause, false});
}

void PauseOpener::OnApplicationQuit() { PlayerStats::Running().Write(); }
