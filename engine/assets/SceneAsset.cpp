/*
 * Parses a JSON scene into one object template per root and swaps it into the current engine's
 * scene. LoadScene just records a path; a hook at the start of a frame takes it and calls
 * LoadSceneNow, which loads through the Resources cache, clears the old scene and copies in the
 * new roots. Parsing stops at the first fault and yields no scene.
 */
#include "engine/assets/SceneAsset.h"

#include "engine/assets/Resources.h"
#include "engine/assets/TemplateReader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<SceneAsset> SceneAsset::Parse(std::string_view text, const std::string& source, std::string& error) {
    Json j;
    if (!TemplateReader::ParseJson(text, ObjectTemplate::MAX_BYTES, j, error)) return nullptr;
    if (!j.is_object()) {
        error = "a scene must be a JSON object with \"roots\"";
        return nullptr;
    }
    // Unknown keys are refused so that a misspelt one is reported instead of silently ignored.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "name" && it.key() != "roots" && it.key() != "comment") {
            error = "unknown key \"" + it.key() + "\" in the scene";
            return nullptr;
        }
    auto scene = std::make_shared<SceneAsset>();
    scene->source_ = source;
    if (auto n = j.find("name"); n != j.end()) {
        if (!n->is_string()) {
            error = "\"name\" must be a string";
            return nullptr;
        }
        scene->name_ = n->get<std::string>();
    }
    auto roots = j.find("roots");
    if (roots == j.end() || !roots->is_array()) {
        error = "a scene needs a \"roots\" array";
        return nullptr;
    }
    for (size_t i = 0; i < roots->size(); ++i) {
        auto t = std::make_shared<ObjectTemplate>();
        TemplateReader::SetSource(*t, source);
        std::string problem;
        const Json& r = (*roots)[i];
        // The index stands in until a name is found, so an unnamed second root is reported as root
        // "1".
        std::string label = "root " + std::to_string(i);
        if (r.is_object())
            if (auto nm = r.find("name"); nm != r.end() && nm->is_string()) label = nm->get<std::string>();
        // One bad root rejects the whole scene, including roots already read.
        if (!TemplateReader::ReadNode(r, TemplateReader::MutableRoot(*t), 0, "", problem)) {
            error = "root \"" + label + "\": " + problem;
            return nullptr;
        }
        scene->roots_.push_back(std::move(t));
    }
    return scene;
}

namespace {

/// Per-engine state of scene changes: the pending request and the active scene's name.
struct SceneChanges {
    explicit SceneChanges(Engine& e) {
        // The hook captures this object's address, so it must neither move nor be destroyed while
        // the hook can still run.
        e.AddHook(Phase::FrameStart, [this] {
            if (pending.empty()) return;
            std::string path = std::move(pending);
            // Emptied before loading, so a LoadScene call made by the new scene's waking
            // components survives until a later frame, and a failed load is not retried.
            pending.clear();
            SceneLoader::LoadSceneNow(path);
        });
    }
    // A single slot: a second request before the hook runs replaces the first, and an empty path
    // counts as no request.
    std::string pending;
    std::string active;
};

// The value itself carries nothing; initialising it registers the loader during static
// initialisation.
const bool kRegistered = [] {
    Resources::RegisterLoader<SceneAsset>({".json"}, [](const AssetSource& s) -> std::shared_ptr<SceneAsset> {
        std::string error;
        auto scene = SceneAsset::Parse(std::string_view(reinterpret_cast<const char*>(s.bytes.data()), s.bytes.size()),
                                       s.file, error);
        if (!scene) Log::Error("scene \"" + s.file + "\": " + error);
        return scene;
    });
    return true;
}();

} // namespace

bool SceneLoader::LoadSceneNow(std::string_view path) {
    Engine* e = Engine::Current();
    if (!e) {
        Log::Error("LoadScene: no engine");
        return false;
    }
    // Loaded before the old scene is cleared, so a failure leaves that scene untouched. This
    // pointer also keeps the templates alive while they are copied.
    auto scene = Resources::Load<SceneAsset>(path);
    if (!scene) {
        Log::Error("LoadScene: scene \"" + std::string(path) + "\" could not be loaded; the current scene stays");
        return false;
    }
    e->scene().Clear(true);
    for (auto& root : scene->Roots()) Instantiate(*root);
    e->GetModule<SceneChanges>().active = scene->Name().empty() ? std::string(path) : scene->Name();
    return true;
}

void SceneLoader::LoadScene(std::string_view path) {
    Engine* e = Engine::Current();
    if (!e) {
        Log::Error("LoadScene: no engine");
        return;
    }
    e->GetModule<SceneChanges>().pending = std::string(path);
}

std::string SceneLoader::ActiveSceneName() {
    Engine* e = Engine::Current();
    return e ? e->GetModule<SceneChanges>().active : std::string();
}

} // namespace engine
