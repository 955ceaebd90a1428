/*
 * Turns a short asset name into a path in the resources store and loads it as the wanted type. The
 * typed getters differ mainly in the default folder they pass, and they meet in Get, which builds
 * the path through GetFullPath. Separately, one component per running engine, made on demand by
 * Instance, holds a bundle registry, while the bundle-loading calls only report failure.
 */
#include "framework/assets/AssetUtils.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace KWGameUtil {

FACEFALL_COMPONENT_NAMED(AssetUtils, "AssetUtils") {}

namespace {

const char* const DEFAULT_PREFAB_ROOT_PATH = "Prefabs/View/";
const char* const DEFAULT_GAME_PATH = "Prefabs/Game/";
const char* const DEFAULT_ANIMATION_PATH = "Prefabs/Animation/";
const char* const DEFAULT_SPRITE_PATH = "Sprites/";
const char* const DEFAULT_PARTICLE_PATH = "Prefabs/ParticleSystem/";
const char* const DEFAULT_MATERIAL_PATH = "Materials/";
const char* const DEFAULT_SOUND_PATH = "Sounds/";

std::string DropLeadingSlash(std::string s) {
    // Only one slash goes: "//a" becomes "/a", which Join still treats as rooted.
    if (!s.empty() && s.front() == '/') s.erase(0, 1);
    return s;
}

// The platform's two-part path join with "/" as separator.
std::string Join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    // A rooted second part replaces the first: "Sprites/" and "/a" give "/a", not "Sprites/a".
    if (b.front() == '/') return b;
    if (a.back() == '/') return a + b;
    return a + "/" + b;
}

} // namespace

// Root "Prefabs/View/", path "/Shop" and name "Main" give "Prefabs/View/Shop", then
// "Prefabs/View/Shop/Main". An empty name returns the base unchanged, just as none does, but with
// no base it gives an empty path instead of none.
OptString AssetUtils::GetFullPath(const OptString& name, const OptString& path, const OptString& root) {
    OptString base;
    if (root) base = DropLeadingSlash(*root);
    if (path) {
        std::string p = DropLeadingSlash(*path);
        base = base ? Join(*base, p) : p;
    }
    if (!name) return base;
    std::string n = DropLeadingSlash(*name);
    return base ? Join(*base, n) : n;
}

Prefab AssetUtils::GetPrefabView(const std::string& name, bool needDefaltPath) {
    return GetView(name, std::nullopt, needDefaltPath);
}

Prefab AssetUtils::GetView(const std::string& name, const OptString& path, bool needDefaltPath) {
    return Get<engine::ObjectTemplate>(name, path, needDefaltPath ? OptString(DEFAULT_PREFAB_ROOT_PATH) : std::nullopt);
}

Prefab AssetUtils::GetGame(const std::string& name, const OptString& path) {
    return Get<engine::ObjectTemplate>(name, path, DEFAULT_GAME_PATH);
}

Prefab AssetUtils::GetAnimation(const std::string& name, const OptString& path) {
    return Get<engine::ObjectTemplate>(name, path, DEFAULT_ANIMATION_PATH);
}

std::shared_ptr<engine::Sprite> AssetUtils::GetSprite(const std::string& name, const OptString& path) {
    return Get<engine::Sprite>(name, path, DEFAULT_SPRITE_PATH);
}

std::shared_ptr<engine::Material> AssetUtils::GetMaterial(const std::string& name, const OptString& path) {
    return Get<engine::Material>(name, path, DEFAULT_MATERIAL_PATH);
}

std::shared_ptr<engine::AudioClip> AssetUtils::GetSound(const std::string& name, const OptString& path) {
    return Get<engine::AudioClip>(name, path, DEFAULT_SOUND_PATH);
}

Prefab AssetUtils::GetParticle(const std::string& particleName) {
    // The folder goes in as path with no root, which GetFullPath joins to the name in the same
    // way.
    Prefab p = Get<engine::ObjectTemplate>(particleName, DEFAULT_PARTICLE_PATH);
    if (!p) engine::Log::Error(particleName + " : 此粒子效果不存在");
    return p;
}

engine::Ref<engine::GameObject> AssetUtils::AddViewByPrefab(const Prefab& prefab, engine::GameObject* uiRoot,
                                                            int sibIdx) {
    if (!prefab) return {};
    if (!uiRoot) {
        engine::Log::Error("AssetUtils: no parent to spawn \"" + prefab->Name() + "\" under");
        return {};
    }
    engine::Ref<engine::GameObject> copy = engine::Instantiate(*prefab, &uiRoot->transform(), false);
    // Index 0, like the default -1, leaves the copy where Instantiate put it, so this call cannot
    // make it the first child.
    if (copy && sibIdx >= 1) copy->transform().SetSiblingIndex(sibIdx);
    return copy;
}

AssetUtils* AssetUtils::Instance() {
    // A live reference ends the call here; otherwise the scene is searched before anything is
    // created, so an existing object of that name is reused.
    if (_instance.get()) return _instance->Get();
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) {
        engine::Log::Error("AssetUtils: no engine running");
        return nullptr;
    }
    engine::GameObject* obj = engine->scene().Find("AssetUtils");
    if (!obj) obj = engine::GameObject::Create("AssetUtils");
    // An object of that name without the component gets one, so callers always have an instance.
    AssetUtils* self = obj->GetComponent<AssetUtils>();
    if (!self) {
        self = obj->AddComponent<AssetUtils>();
        // Runs only for a component added here; one found on the object keeps its registered
        // bundles and assets.
        self->Init();
    }
    _instance = self;
    // Applied to a found object as well, so the instance outlives the scene that object came from.
    engine::DontDestroyOnLoad(obj);
    return self;
}

void AssetUtils::Init() {
    assetBundles.clear();
    assets.clear();
}

bool AssetUtils::LoadAssetBundle(const std::string&) { return false; }

bool AssetUtils::LoadAssetBundle(const std::vector<std::string>&) { return false; }

void AssetUtils::LoadAssetBundleAsync(const std::string&, const AssetUtilsAction& action) {
    // The action runs inside this call, so whatever it uses must be ready before the caller asks
    // for the load.
    if (action) action(false);
}

void AssetUtils::LoadAssetBundleAsync(const std::vector<std::string>&, const AssetUtilsAction& action) {
    if (action) action(false);
}

void AssetUtils::UnloadAssetBundle(const OptString& name) {
    if (!name) return;
    // Reads the stored reference instead of calling Instance, so an unload does not create the
    // component just to find nothing.
    AssetUtils* self = _instance->Get();
    if (!self) return;
    auto it = self->assetBundles.find(*name);
    if (it == self->assetBundles.end()) return;
    // An entry may hold no bundle; it is erased either way.
    if (it->second) it->second->Unload(true);
    self->assetBundles.erase(it);
}

} // namespace KWGameUtil
