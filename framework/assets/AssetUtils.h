#pragma once
// Asset lookup by short name: typed loads from the resources store with a default folder
// per kind, the path builder they share, spawning a screen template under a parent, and a
// registry of asset bundles whose public operations load nothing (every lookup is served
// by the resources store).
//
//   auto view = AssetUtils::GetPrefabView("GameView/GameView");   // Prefabs/View/GameView/GameView
//   auto clip = AssetUtils::Get<engine::AudioClip>("merge", "Sounds"); // Sounds/merge
//
// "None" for a string is std::nullopt; an empty string is a string. A missing asset yields
// nullptr (the store logs the path); only GetParticle adds a line of its own.

#include "engine/assets/AssetBundle.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace KWGameUtil {

using OptString = std::optional<std::string>;
using Prefab = std::shared_ptr<engine::ObjectTemplate>;

/// Callback of the bundle loads: whether every bundle asked for was loaded.
using AssetUtilsAction = std::function<void(bool success)>;

class AssetUtils : public engine::Component {
public:
    /// Joins root, path and name with "/", each losing one leading "/" first; none when
    /// all three are none (see the source for the exact rules).
    static OptString GetFullPath(const OptString& name, const OptString& path, const OptString& root);

    /// The asset of type T at GetFullPath(name, path, root); nullptr when missing.
    template <class T>
    static std::shared_ptr<T> Get(const OptString& name, const OptString& path = std::nullopt,
                                  const OptString& root = std::nullopt) {
        OptString full = GetFullPath(name, path, root);
        if (!full) return nullptr;
        return engine::Resources::Load<T>(*full);
    }

    /// A screen template: GetView(name, none, needDefaltPath).
    static Prefab GetPrefabView(const std::string& name, bool needDefaltPath = true);
    /// Under "Prefabs/View/" when needDefaltPath, else at path/name alone.
    static Prefab GetView(const std::string& name, const OptString& path = std::nullopt, bool needDefaltPath = true);
    static Prefab GetGame(const std::string& name, const OptString& path = std::nullopt);
    static Prefab GetAnimation(const std::string& name, const OptString& path = std::nullopt);
    static std::shared_ptr<engine::Sprite> GetSprite(const std::string& name, const OptString& path = std::nullopt);
    static std::shared_ptr<engine::Material> GetMaterial(const std::string& name, const OptString& path = std::nullopt);
    static std::shared_ptr<engine::AudioClip> GetSound(const std::string& name, const OptString& path = std::nullopt);
    /// Under "Prefabs/ParticleSystem/"; a missing one is logged as "<name> : 此粒子效果不存在".
    static Prefab GetParticle(const std::string& particleName);

    /// A copy of `prefab` as the last child of `uiRoot`, keeping the template's local
    /// placement; sibIdx >= 1 then moves it to that sibling index. None without a template
    /// (and, with a log line, without a parent).
    static engine::Ref<engine::GameObject> AddViewByPrefab(const Prefab& prefab, engine::GameObject* uiRoot,
                                                           int sibIdx = -1);

    /// The one instance, on an object named "AssetUtils" that survives scene changes; made
    /// on first use. When an object of that name exists without the component, the
    /// component is added to it.
    static AssetUtils* Instance();

    /// Bundles are not loaded in this system: false, nothing loaded.
    static bool LoadAssetBundle(const std::string& name);
    static bool LoadAssetBundle(const std::vector<std::string>& names);
    /// Calls `action` (when given) with false before returning; nothing loaded.
    static void LoadAssetBundleAsync(const std::string& name, const AssetUtilsAction& action);
    static void LoadAssetBundleAsync(const std::vector<std::string>& names, const AssetUtilsAction& action);
    /// Unloads a registered bundle with the assets loaded from it and forgets it; the
    /// asset index keeps its entries. Nothing for none, an unknown name or no instance.
    static void UnloadAssetBundle(const OptString& name);

private:
    struct IndexedAsset {
        std::type_index type = typeid(void);
        std::shared_ptr<void> asset;
    };

    void Init();
    /// The indexed asset of that name and type; nullptr when missing or of another type.
    template <class T>
    static std::shared_ptr<T> GetAsset(const std::string& assetName, const OptString& /*assetBundleName*/ = {}) {
        AssetUtils* self = _instance->Get();
        if (!self) return nullptr;
        auto it = self->assets.find(assetName);
        if (it == self->assets.end() || it->second.type != std::type_index(typeid(T))) return nullptr;
        return std::static_pointer_cast<T>(it->second.asset);
    }

    /// The running engine's instance.
    static inline const engine::EngineLocal<engine::Ref<AssetUtils>> _instance;
    std::map<std::string, std::shared_ptr<engine::AssetBundle>> assetBundles;
    std::map<std::string, IndexedAsset> assets;
};

} // namespace KWGameUtil
