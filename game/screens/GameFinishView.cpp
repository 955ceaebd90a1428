/*
 * Settles the best score with the play controller first, then wires the continue button and fills
 * in both numbers. Continue and refuse are the two ways out and share answered_, so the first one
 * pressed closes the screen and decides between ContinueGame and RestartGame, and the other then
 * does nothing.
 */
#include "game/screens/GameFinishView.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "framework/ui/ViewController.h"
#include "game/UserDataController.h"
#include "game/playfield/GameViewController.h"
#include "game/screens/ViewName.h"

#include <string>

using namespace engine;
using KWGameUtil::ViewController;

FACEFALL_COMPONENT(GameFinishView) {
    type.Field("mVideoButton", &GameFinishView::mVideoButton)
        .Field("mCurScoreText", &GameFinishView::mCurScoreText)
        .Field("mBestScoreText", &GameFinishView::mBestScoreText)
        .Method("OnRefuseText", &GameFinishView::OnRefuseText);
}

void GameFinishView::Start() {
    // The record comes first, so a new best shows the same number twice.
    GameViewController::Instance().CheckNeedRefreshBestScore();
    InitButtons();
    InitViewText();
}

void GameFinishView::InitButtons() {
    if (!mVideoButton) return;
    // The flag is set before the close is asked for, so nothing the close sets off can answer a
    // second time.
    mVideoButton->onClick.AddListener([this] {
        if (answered_) return;
        answered_ = true;
        ViewController::CloseView(ViewName::GAME_FINISH_VIEW, nullptr);
        GameViewController::Instance().ContinueGame();
    });
}

void GameFinishView::InitViewText() {
    if (mCurScoreText) mCurScoreText->SetText(std::to_string(GameViewController::Instance().curScore));
    // Without a record the best score reads 0.
    const auto& record = UserDataController::Instance().GameRecordData;
    if (mBestScoreText) mBestScoreText->SetText(std::to_string(record ? record->UserBestScore : 0));
}

void GameFinishView::OnRefuseText() {
    if (answered_) return;
    answered_ = true;
    ViewController::CloseView(ViewName::GAME_FINISH_VIEW, nullptr);
    GameViewController::Instance().RestartGame();
}
