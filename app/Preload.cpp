#include "app/Preload.h"

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/BackgroundWorker.h"
#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAssets.h"
#include "game/SoundController.h"
#include "game/playfield/GameViewController.h"

#include <string>
#include <vector>

using namespace engine;

StartupPreload::StartupPreload(float outputScale) {
    SetPictureOutputScale(outputScale);
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    thread_ = std::thread([] {
        Resources::Preload<AudioClip>(std::string("Sounds/") + SoundController::GameBgMusic);
        for (const std::string& path : Resources::ListPaths("Images/Game", typeid(Sprite)))
            Resources::Preload<Sprite>(path);
    });
#endif
}

StartupPreload::~StartupPreload() {
    if (thread_.joinable()) thread_.join();
}

void PreloadForPlay(Engine& engine) {
    std::vector<std::string> sounds = Resources::ListPaths("Sounds", typeid(AudioClip));
    engine.GetModule<BackgroundWorker>().Post([sounds = std::move(sounds)] {
        for (const std::string& path : sounds) Resources::Preload<AudioClip>(path);
        for (int level = 1; level <= PRELOADED_FACE_LEVELS; ++level)
            Resources::Preload<Sprite>(GameViewController::EMOJI_SPRITE_PREFIX + std::to_string(level));
    });
}
