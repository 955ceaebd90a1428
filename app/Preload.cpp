#include "app/Preload.h"

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/BackgroundWorker.h"
#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"
#include "game/playfield/GameViewController.h"

#include <string>
#include <vector>

using namespace engine;

void PreloadForPlay(Engine& engine) {
    std::vector<std::string> sounds = Resources::ListPaths("Sounds", typeid(AudioClip));
    engine.GetModule<BackgroundWorker>().Post([sounds = std::move(sounds)] {
        for (const std::string& path : sounds) Resources::Preload<AudioClip>(path);
        for (int level = 1; level <= PRELOADED_FACE_LEVELS; ++level)
            Resources::Preload<Sprite>(GameViewController::EMOJI_SPRITE_PREFIX + std::to_string(level));
    });
}
