/*
 * Brings the game up and has the game in progress kept when the application quits. Awake makes
 * this component the host of the play field's routines; Start then loads the player data, applies
 * a replay's start and the language, resets the play controller and shows the game screen last.
 */
#include "game/playfield/GameManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "framework/ui/ViewController.h"
#include "framework/ui/WindowManager.h"
#include "game/Analytics.h"
#include "game/GameRecord.h"
#include "game/PlayerOptions.h"
#include "game/SoundController.h"
#include "game/UserDataController.h"
#include "game/playfield/GameKeeper.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/PlayfieldAccess.h"
#include "game/screens/ViewName.h"

using namespace engine;

FACEFALL_COMPONENT(GameManager) {}

void GameManager::Awake() { playfield::routineHost = Ref<Component>(this); }

void GameManager::Start() {
    Analytics::Of(*Engine::Current()).Initialise();
    KWGameUtil::WindowManager::SetDesignResolution({DESIGN_WIDTH, DESIGN_HEIGHT});
    UserDataController::Instance().InitController();
    GameRecord::Running().ApplyReplayStart(); // a replayed record starts from its own stocks
    Engine::Current()->GetModule<PlayerOptions>().ApplyLanguage();
    // A music switch that reads on plays the music from the start (with its fade-in).
    SoundController::PlayGameBgMusic();
    // The reset has to precede the screen, because it would wipe any game dealt or resumed by
    // then.
    GameViewController::Instance().InitController();
    KWGameUtil::ViewController::ShowNormalView(ViewName::GAME_VIEW);
}

void GameManager::OnApplicationQuit() {
    if (Engine* engine = Engine::Current()) engine->GetModule<GameKeeper>().Keep();
}
