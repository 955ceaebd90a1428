/*
 * Turns keys, pointer events and button presses on the game screen into calls on the play
 * controller. Start wires the buttons, hands over the container of pieces and brings back a kept
 * game or deals a new one; after that Update polls the keys, while the pointer methods and the
 * button listeners wait to be called. The screen keeps no play state of its own and asks the
 * controller whether the game is over.
 */
#include "game/screens/GameView.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "framework/ui/ViewController.h"
#include "framework/ui/WindowManager.h"
#include "game/playfield/GameKeeper.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/PlayRules.h"
#include "game/screens/BtnType.h"
#include "game/screens/ViewName.h"

using namespace engine;
using KWGameUtil::ViewController;

FACEFALL_COMPONENT(GameView) {
    type.Field("mSettingButton", &GameView::mSettingButton)
        .Field("mBoomButton", &GameView::mBoomButton)
        .Field("mAddBoomButton", &GameView::mAddBoomButton)
        .Field("mHeartButton", &GameView::mHeartButton)
        .Field("mAddHeartButton", &GameView::mAddHeartButton)
        .Field("mEmojiParent", &GameView::mEmojiParent)
        .Method("OnPointerDown", &GameView::OnPointerDown)
        .Method("OnPointerDrag", &GameView::OnPointerDrag)
        .Method("OnPointerUp", &GameView::OnPointerUp);
}

void GameView::Start() {
    InitButtons();
    InitViewController();
}

void GameView::Update() {
    GameViewController& game = GameViewController::Instance();
    // Stands before the early returns below, so it runs on frames without a key and while another
    // screen covers this one.
    game.SelectEmojiToBoom();
    const bool cancel = Input::GetKeyDown(Key::Cancel), submit = Input::GetKeyDown(Key::Submit);
    // Right alone gives 1, left alone -1, and both held together cancel out to 0.
    const int direction = int(Input::GetKey(Key::Right)) - int(Input::GetKey(Key::Left));
    if (!cancel && !submit && !direction) return; // most frames: no key, so no need to look at the screens
    // Keys play only while nothing covers the game screen, as pointer presses do.
    if (KWGameUtil::WindowManager::OpenViewNames() != std::vector<std::string>{ViewName::GAME_VIEW}) return;
    if (cancel) {
        // An armed tool is put down first, its stock unspent; the next press opens the settings.
        if (!game.Tools().DisarmAll()) ViewController::ShowNormalView(ViewName::SETTING_VIEW);
        return;
    }
    // Checked after the back key, which therefore still opens the settings once the game is over.
    if (game.IsGameOver()) return;
    // The frame time makes this a speed per second: a frame of 1/60 s moves by a sixtieth of
    // KEY_MOVE_SPEED. The move goes before the release, so a drop pressed in the same frame still
    // gets this frame's step.
    if (direction) game.OnKeyMove(float(direction) * PlayRules::KEY_MOVE_SPEED * Time::DeltaTime());
    if (submit) game.OnReleaseMouse();
}

void GameView::InitButtons() {
    if (mSettingButton)
        mSettingButton->onClick.AddListener([] { ViewController::ShowNormalView(ViewName::SETTING_VIEW); });
    if (mBoomButton) mBoomButton->onClick.AddListener([] { GameViewController::Instance().OnBoomButton(); });
    if (mAddBoomButton) mAddBoomButton->onClick.AddListener([] { GameViewController::OpenToolReward(BtnType::Boom); });
    if (mHeartButton) mHeartButton->onClick.AddListener([] { GameViewController::Instance().OnHeartButton(); });
    if (mAddHeartButton)
        mAddHeartButton->onClick.AddListener([] { GameViewController::OpenToolReward(BtnType::Heart); });
}

void GameView::InitViewController() {
    GameViewController& game = GameViewController::Instance();
    // The container goes in before a game is resumed or dealt, since that is where the pieces
    // live. The refreshes at the end need the game to be there, so that they show its values.
    game.SetEmojiParent(mEmojiParent.Get());
    // A kept game comes back before the first frame is drawn; without one a game is dealt.
    if (!Engine::Current()->GetModule<GameKeeper>().Resume(game)) game.BuildGame();
    game.RefreshViewBestScoreText();
    game.RefreshViewScoreText();
    game.RefreshViewBtnToolsCount();
    game.RefreshDailyTag();
}

void GameView::OnPointerDown() {
    if (!GameViewController::Instance().IsGameOver()) GameViewController::Instance().OnMouseDown();
}

// The state is asked at each event and not just at the press: if the game ends in the middle of a
// drag, the rest of the drag and its release are dropped.
void GameView::OnPointerDrag() {
    if (!GameViewController::Instance().IsGameOver()) GameViewController::Instance().OnMouseDrag();
}

void GameView::OnPointerUp() {
    if (!GameViewController::Instance().IsGameOver()) GameViewController::Instance().OnReleaseMouse();
}
