#include "app/StartScene.h"

#include "engine/assets/SceneAsset.h"
#include "engine/core/Log.h"

using namespace engine;

bool BuildStartScene(Engine&, const AppOptions&) {
    if (SceneLoader::LoadSceneNow(START_SCENE)) return true;
    Log::Error(std::string("the start scene \"") + START_SCENE +
               "\" could not be loaded; is the asset folder complete?");
    return false;
}
