#include "app/StartScene.h"

#include "engine/assets/SceneAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Localization.h"
#include "engine/platform/PreferredLanguages.h"
#include "game/DailyDeal.h"
#include "game/PlayerOptions.h"
#include "game/playfield/GameKeeper.h"

using namespace engine;

bool BuildStartScene(Engine& engine, const AppOptions& options) {
    // The bot's games are its own, and a headless run on the player's own folder (no
    // --save-dir) neither picks up the player's game nor replaces it.
    engine.GetModule<GameKeeper>().SetKeeping(!options.autoplay && !options.replaysRecord &&
                                              (!options.headless || !options.saveDir.empty()));
    // The options file lives beside the save file: --save-dir is already in force here.
    auto& kept = engine.GetModule<PlayerOptions>();
    if (options.nextPreview && !kept.SetNextPreview(*options.nextPreview)) {
        Log::Error("the preview option could not be kept in the options file");
        return false;
    }
    if (!options.daily.empty()) {
        auto& daily = engine.GetModule<DailyDeal>();
        daily.FixToday(options.daily);
        daily.SetLaunchDate(options.daily);
    }
    Localization::SetSystemLanguages(PreferredLanguages());
    kept.SetRunLanguage(options.language);
    if (SceneLoader::LoadSceneNow(START_SCENE)) return true;
    Log::Error(std::string("the start scene \"") + START_SCENE +
               "\" could not be loaded; is the asset folder complete?");
    return false;
}
