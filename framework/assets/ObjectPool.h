#pragma once
// Recycles spawned copies of assets. Ask by asset path, type and load mode; the pool hands
// back an idle copy kept from earlier or spawns a new one from the asset, which each bucket
// loads once. Give the copy back instead of destroying it.
//
//   auto& pool = ObjectPool::Instance();
//   engine::Ref<engine::GameObject> fx = pool.GetResources<engine::GameObject>("Prefabs/Animation/HeartPoof");
//   fx->transform().SetPosition({1, 2, 0});     // active, for as long as it is out
//   pool.DisposeGameObject(fx.Get());           // back under the pool, inactive
//
// Idle copies are destroyed once they waited AssetDeleteTime seconds, and an empty bucket is
// dropped once it stayed empty PoolItemDeleteTime seconds (30.0 each by default; negative:
// never), both in real time since start-up, checked every frame while the pool is active.
// The pool lives on an object of its own that survives scene changes; idle scene objects
// wait under it. Its state stays with that object, so a new engine starts with a new pool.
// Choice: Clear(type, ...) treats as "engine object types" scene objects and every asset type
// the resources store can load; types the pool cannot hold have no buckets anyway.

#include "framework/assets/ObjectPoolTypes.h"
#include "framework/assets/PoolItem.h"
#include "framework/util/MonoSingleton.h"

#include "engine/render/Material.h"

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace KWGameUtil {

class ObjectPool : public MonoSingleton<ObjectPool> {
public:
    using LoadMode = PoolLoadMode;
    using PoolKey = KWGameUtil::PoolKey;
    using DeleteTime = PoolDeleteTime;

    /// Seconds.
    static constexpr float DEFAULT_POOL_ITEM_DELETE_TIME = 30.0f;
    /// Seconds.
    static constexpr float DEFAULT_ASSET_DELETE_TIME = 30.0f;
    static constexpr const char* DEFAULT_PREFAB_ROOT_PATH = "Prefabs/View/";
    static constexpr const char* DEFAULT_GAME_PATH = "Prefabs/Game/";
    static constexpr const char* DEFAULT_PARTICLE_PATH = "Prefabs/ParticleSystem/";
    static constexpr const char* DEFAULT_MATERIAL_PATH = "Materials/";

    // Path builders: GetFullPath(name, path, the folder) with the folder, or without it when
    // needDefaultPath is false.
    static std::string GetViewPath(const std::string& name, const OptString& path = std::nullopt,
                                   bool needDefaultPath = true);
    static std::string GetGamePath(const std::string& name, const OptString& path = std::nullopt,
                                   bool needDefaultPath = true);
    static std::string GetParticlePath(const std::string& particleName, const OptString& path = std::nullopt,
                                       bool needDefaultPath = true);
    static std::string GetMaterialPath(const std::string& materialName, const OptString& path = std::nullopt,
                                       bool needDefaultPath = true);
    /// As AssetUtils::GetFullPath.
    static OptString GetFullPath(const OptString& name, const OptString& path, const OptString& root);

    /// An idle copy or a new one from the bucket of (T, assetPath); a bucket made now loads
    /// its asset by `loadMode` and keeps that mode.
    template <class T>
    Pooled<T> Get(const std::string& assetPath, LoadMode loadMode) {
        return GetPoolItem<T>(assetPath, loadMode).Get();
    }
    template <class T>
    Pooled<T> GetResources(const std::string& assetPath) {
        return Get<T>(assetPath, LoadMode::Resource);
    }
    template <class T>
    Pooled<T> GetCommonAssetBundle(const std::string& assetPath) {
        return Get<T>(assetPath, LoadMode::CommonAssetBundle);
    }
    template <class T>
    Pooled<T> GetSceneAssetBundle(const std::string& assetPath) {
        return Get<T>(assetPath, LoadMode::SceneAssetBundle);
    }
    Pooled<engine::GameObject> GetView(const std::string& viewName, const OptString& path = std::nullopt,
                                       bool needDefaultPath = true);
    Pooled<engine::GameObject> GetGame(const std::string& objName, const OptString& path = std::nullopt,
                                       bool needDefaultPath = true);
    Pooled<engine::GameObject> GetParticle(const std::string& particleName, const OptString& path = std::nullopt,
                                           bool needDefaultPath = true);
    Pooled<engine::Material> GetMaterial(const std::string& materialName, const OptString& path = std::nullopt,
                                         bool needDefaultPath = true);

    /// Gives a copy back to the bucket of (T, assetPath); a scene object goes through
    /// DisposeGameObject instead. None, or a destroyed object, is ignored.
    template <class T>
    void Dispose(const Pooled<T>& obj, const std::string& assetPath, LoadMode loadMode) {
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            DisposeGameObject(obj.Get());
        } else {
            if (!obj) return;
            GetPoolItem<T>(assetPath, loadMode).Dispose(obj);
        }
    }
    /// Gives a scene object back to the bucket its DisposeSelf names, under the pool's object;
    /// one without DisposeSelf did not come from the pool and is destroyed.
    void DisposeGameObject(engine::GameObject* go);

    /// Sets both times of the key's record, or adds a record (used by the key's bucket at once).
    template <class T>
    void SetDeleteTime(const std::string& assetPath, LoadMode loadMode, float poolItemDeleteTime,
                       float assetDeleteTime) {
        SetDeleteTimes(PoolKey(typeid(T), assetPath, loadMode), poolItemDeleteTime, assetDeleteTime, true, true);
    }
    /// Sets the empty-bucket time of the key's record, or adds one with the default idle time.
    template <class T>
    void SetPoolItemDeleteTime(const std::string& assetPath, LoadMode loadMode, float poolItemDeleteTime) {
        SetDeleteTimes(PoolKey(typeid(T), assetPath, loadMode), poolItemDeleteTime, DEFAULT_ASSET_DELETE_TIME, true,
                       false);
    }
    /// Sets the idle-copy time of the key's record, or adds one with the default bucket time.
    template <class T>
    void SetAssetDeleteTime(const std::string& assetPath, LoadMode loadMode, float assetDeleteTime) {
        SetDeleteTimes(PoolKey(typeid(T), assetPath, loadMode), DEFAULT_POOL_ITEM_DELETE_TIME, assetDeleteTime, false,
                       true);
    }
    /// The record set for the key, if any (the shared default is not reported).
    template <class T>
    bool TryGetDeleteTime(const std::string& assetPath, LoadMode loadMode,
                          std::shared_ptr<DeleteTime>& deleteTime) const {
        auto it = mDeleteTimes.find(PoolKey(typeid(T), assetPath, loadMode));
        if (it == mDeleteTimes.end()) return false;
        deleteTime = it->second;
        return true;
    }

    /// Drops the key's bucket, destroying its idle copies; its delete-time record stays.
    template <class T>
    void Clear(const std::string& assetPath, LoadMode loadMode) {
        ClearInternal(typeid(T), assetPath, loadMode);
    }
    /// As Clear<T>, for a type known at run time; nothing for a type that is not an engine
    /// object or asset type.
    void Clear(std::type_index type, const std::string& assetPath, LoadMode loadMode);
    /// Drops every bucket; delete-time records stay.
    void ClearAll();

    /// Number of buckets, and the bucket of a key or null (for callers that look).
    size_t BucketCount() const { return mPoolItems.size(); }
    template <class T>
    const PoolItem<T>* FindPoolItem(const std::string& assetPath) const {
        auto it = mPoolItems.find(PoolKey(typeid(T), assetPath, LoadMode::Resource));
        return it == mPoolItems.end() ? nullptr : static_cast<const PoolItem<T>*>(it->second.get());
    }

    /// The per-frame expiry step of every bucket.
    void Update() override;

private:
    template <class T>
    PoolItem<T>& GetPoolItem(const std::string& assetPath, LoadMode loadMode) {
        auto it = mPoolItems.find(PoolKey(typeid(T), assetPath, loadMode));
        if (it != mPoolItems.end()) return static_cast<PoolItem<T>&>(*it->second);
        return CreatePoolItem<T>(assetPath, loadMode);
    }
    template <class T>
    PoolItem<T>& CreatePoolItem(const std::string& assetPath, LoadMode loadMode) {
        PoolKey key(typeid(T), assetPath, loadMode);
        auto record = mDeleteTimes.find(key);
        auto bucket = std::make_unique<PoolItem<T>>(
            assetPath, record != mDeleteTimes.end() ? record->second : mDefaultDeleteTime, loadMode);
        PoolItem<T>& ref = *bucket;
        mPoolKeys.insert(key);
        mPoolItems.emplace(std::move(key), std::move(bucket));
        return ref;
    }
    void SetDeleteTimes(const PoolKey& key, float poolItemDeleteTime, float assetDeleteTime, bool setPoolItem,
                        bool setAsset);
    void AddDeleteTime(const PoolKey& key, std::shared_ptr<DeleteTime> deleteTime);
    void ClearInternal(std::type_index type, const std::string& assetPath, LoadMode loadMode);

    std::unordered_map<PoolKey, std::unique_ptr<PoolItemBase>, PoolKey::Hash> mPoolItems;
    std::unordered_set<PoolKey, PoolKey::Hash> mPoolKeys;
    std::vector<PoolKey> mToDeletePoolKeys;
    std::unordered_map<PoolKey, std::shared_ptr<DeleteTime>, PoolKey::Hash> mDeleteTimes;
    const std::shared_ptr<DeleteTime> mDefaultDeleteTime =
        std::make_shared<DeleteTime>(DEFAULT_POOL_ITEM_DELETE_TIME, DEFAULT_ASSET_DELETE_TIME);
};

} // namespace KWGameUtil
