/*
 * Connects the settings screen's buttons to the sound controller and the play controller when it
 * starts, and looks for the back key every frame. Nothing is kept here: each press reads the
 * switches afresh from the user data, and closing always goes through the view controller by the
 * screen's name.
 */
#include "game/screens/SettingView.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "framework/ui/ViewController.h"
#include "framework/ui/WindowManager.h"
#include "game/SoundController.h"
#include "game/UserDataController.h"
#include "game/playfield/GameViewController.h"
#include "game/screens/ViewName.h"

using namespace engine;
using KWGameUtil::ViewController;

FACEFALL_COMPONENT(SettingView) {
    type.Field("mCloseButton", &SettingView::mCloseButton)
        .Field("mSoundButton", &SettingView::mSoundButton)
        .Field("mShakeButton", &SettingView::mShakeButton)
        .Field("mRestartButton", &SettingView::mRestartButton)
        .Method("OnPrivacy", &SettingView::OnPrivacy)
        .Method("OnTos", &SettingView::OnTos);
}

void SettingView::Start() { InitButtons(); }

// The whole list of open screens is compared, order included, so the key acts here only with the
// game screen first, this one second and nothing else open.
void SettingView::Update() {
    // The back key closes the screen like its close button, when it is the screen on top.
    if (engine::Input::GetKeyDown(engine::Key::Cancel) &&
        KWGameUtil::WindowManager::OpenViewNames() ==
            std::vector<std::string>{ViewName::GAME_VIEW, ViewName::SETTING_VIEW})
        ViewController::CloseView(ViewName::SETTING_VIEW, nullptr);
}

void SettingView::InitButtons() {
    if (mCloseButton)
        mCloseButton->onClick.AddListener([] { ViewController::CloseView(ViewName::SETTING_VIEW, nullptr); });
    if (mSoundButton)
        mSoundButton->onClick.AddListener([] {
            // Without setting data a press changes nothing. With music on and sound off, one press
            // asks for music off and sound on.
            const auto& settings = UserDataController::Instance().SettingData;
            if (!settings) return;
            // Each switch flips from its own value; the second read sees the first change.
            SoundController::ChangeMusicState(!settings->IsMusicOn());
            SoundController::ChangeSoundState(!settings->IsSoundOn());
        });
    if (mShakeButton) mShakeButton->onClick.AddListener([] {});
    if (mRestartButton)
        mRestartButton->onClick.AddListener([] {
            GameViewController::Instance().RestartGame();
            ViewController::CloseView(ViewName::SETTING_VIEW, nullptr);
        });
}
