/*
 * Puts pictures and sounds into the resources store before they are needed, in two stages:
 * StartupPreload on its own thread while the window opens, then PreloadForPlay on the engine's
 * background worker. The first screen's pictures are found by searching the template files for
 * texts that start with "Images/", so a picture added to one of those templates is loaded ahead
 * without a change here.
 */
#include "app/Preload.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/BackgroundWorker.h"
#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAssets.h"
#include "game/SoundController.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"
#include "game/screens/ViewName.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

/// The templates of the first screen: the pictures they name are drawn in the first frame.
const std::string kFirstScreenTemplates[] = {std::string("Prefabs/View/") + ViewName::GAME_VIEW, Emoji::EMOJI_TEMPLATE};

// Searches at every depth. Iterating an object gives its values, so keys are not looked at, and a
// picture named twice is listed twice.
void CollectPictures(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.rfind("Images/", 0) == 0) out.push_back(s);
    } else if (j.is_structured()) {
        for (const nlohmann::json& child : j) CollectPictures(child, out);
    }
}

/// The pictures ("Images/...") a template's file names; none when it cannot be read (the
/// screen's own load then says what is wrong).
std::vector<std::string> PicturesNamedIn(const std::string& templatePath) {
    const std::string file = Resources::FileOf(templatePath, typeid(ObjectTemplate));
    if (file.empty()) return {};
    std::ifstream in(std::filesystem::path(Resources::Root()) / file, std::ios::binary);
    // With exceptions switched off, a file that is missing or malformed gives a discarded value. A
    // throw would end the program when this runs on the preload thread.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> pictures;
    if (!j.is_discarded()) CollectPictures(j, pictures);
    return pictures;
}

} // namespace

std::vector<std::string> FirstScreenPictures() {
    std::vector<std::string> pictures;
    for (const std::string& templatePath : kFirstScreenTemplates)
        for (std::string& path : PicturesNamedIn(templatePath)) pictures.push_back(std::move(path));
    return pictures;
}

StartupPreload::StartupPreload(float outputScale) {
    // Set before the thread starts, so its first picture is already loaded under this scale.
    SetPictureOutputScale(outputScale);
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    thread_ = std::thread([] {
        Resources::Preload<AudioClip>(std::string("Sounds/") + SoundController::GameBgMusic);
        for (const std::string& path : Resources::ListPaths("Images/Game", typeid(Sprite)))
            Resources::Preload<Sprite>(path);
        for (const std::string& path : FirstScreenPictures()) Resources::Preload<Sprite>(path);
    });
#endif
}

StartupPreload::~StartupPreload() {
    // Destroying a thread that is still joinable ends the program; in builds without threads none
    // was started and there is nothing to join.
    if (thread_.joinable()) thread_.join();
}

void PreloadForPlay(Engine& engine) {
    std::vector<std::string> sounds = Resources::ListPaths("Sounds", typeid(AudioClip));
    // The job owns the list, so it can run after this function has returned.
    engine.GetModule<BackgroundWorker>().Post([sounds = std::move(sounds)] {
        for (const std::string& path : sounds) Resources::Preload<AudioClip>(path);
        for (int level = 1; level <= PRELOADED_FACE_LEVELS; ++level)
            Resources::Preload<Sprite>(Emoji::EMOJI_SPRITE_PREFIX + std::to_string(level));
    });
}
