/*
 * Keeps one bucket per asset type and path and routes requests, give-backs and expiry checks to
 * it. The named getters build a path and end in GetPoolItem, which finds the bucket or makes it; a
 * scene object finds its way back through the key in its DisposeSelf. mPoolItems owns the buckets
 * and mPoolKeys repeats their keys, so code that adds or drops a bucket must change both.
 * Delete-time records are kept apart and outlast the buckets.
 */
#include "framework/assets/ObjectPool.h"

#include "engine/assets/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace KWGameUtil {

FACEFALL_COMPONENT(ObjectPool) {}

engine::Transform& detail::PoolRoot() { return ObjectPool::Instance().transform(); }

namespace {

std::string PathUnder(const char* root, const std::string& name, const OptString& path, bool needDefaultPath) {
    return *AssetUtils::GetFullPath(name, path, needDefaultPath ? OptString(root) : std::nullopt);
}

/// Scene objects, and every asset type the resources store can load.
bool IsEngineObjectType(std::type_index type) {
    if (type == std::type_index(typeid(engine::GameObject))) return true;
    auto loaders = engine::Resources::Loaders();
    return std::any_of(loaders.begin(), loaders.end(), [&](const auto& l) { return l.type == type; });
}

} // namespace

OptString ObjectPool::GetFullPath(const OptString& name, const OptString& path, const OptString& root) {
    return AssetUtils::GetFullPath(name, path, root);
}

std::string ObjectPool::GetViewPath(const std::string& name, const OptString& path, bool needDefaultPath) {
    return PathUnder(DEFAULT_PREFAB_ROOT_PATH, name, path, needDefaultPath);
}

std::string ObjectPool::GetGamePath(const std::string& name, const OptString& path, bool needDefaultPath) {
    return PathUnder(DEFAULT_GAME_PATH, name, path, needDefaultPath);
}

std::string ObjectPool::GetParticlePath(const std::string& particleName, const OptString& path, bool needDefaultPath) {
    return PathUnder(DEFAULT_PARTICLE_PATH, particleName, path, needDefaultPath);
}

std::string ObjectPool::GetMaterialPath(const std::string& materialName, const OptString& path, bool needDefaultPath) {
    return PathUnder(DEFAULT_MATERIAL_PATH, materialName, path, needDefaultPath);
}

Pooled<engine::GameObject> ObjectPool::GetView(const std::string& viewName, const OptString& path,
                                               bool needDefaultPath) {
    return GetResources<engine::GameObject>(GetViewPath(viewName, path, needDefaultPath));
}

Pooled<engine::GameObject> ObjectPool::GetGame(const std::string& objName, const OptString& path,
                                               bool needDefaultPath) {
    return GetResources<engine::GameObject>(GetGamePath(objName, path, needDefaultPath));
}

Pooled<engine::GameObject> ObjectPool::GetParticle(const std::string& particleName, const OptString& path,
                                                   bool needDefaultPath) {
    return GetResources<engine::GameObject>(GetParticlePath(particleName, path, needDefaultPath));
}

Pooled<engine::Material> ObjectPool::GetMaterial(const std::string& materialName, const OptString& path,
                                                 bool needDefaultPath) {
    return GetResources<engine::Material>(GetMaterialPath(materialName, path, needDefaultPath));
}

void ObjectPool::DisposeGameObject(engine::GameObject* go) {
    if (!go || go->IsDestroyQueued()) return;
    DisposeSelf* self = go->GetComponent<DisposeSelf>();
    if (!self) {
        engine::Destroy(go);
        return;
    }
    go->transform().SetParent(&transform(), true);
    // The bucket may have expired while the copy was out; GetPoolItem then makes it again, loading
    // the asset anew. A second give-back of an idle copy stops in Dispose, where its id is already
    // listed.
    GetPoolItem<engine::GameObject>(self->AssetPath(), self->LoadMode()).Dispose(go);
}

void ObjectPool::SetDeleteTimes(const PoolKey& key, float poolItemDeleteTime, float assetDeleteTime, bool setPoolItem,
                                bool setAsset) {
    // Writing into the record reaches a bucket that shares it. For example, SetPoolItemDeleteTime
    // with 5 on a new key adds (5, 30); SetAssetDeleteTime with 10 then changes only the second
    // value, giving (5, 10).
    if (auto it = mDeleteTimes.find(key); it != mDeleteTimes.end()) {
        if (setPoolItem) it->second->PoolItemDeleteTime = poolItemDeleteTime;
        if (setAsset) it->second->AssetDeleteTime = assetDeleteTime;
        return;
    }
    AddDeleteTime(key, std::make_shared<DeleteTime>(poolItemDeleteTime, assetDeleteTime));
}

void ObjectPool::AddDeleteTime(const PoolKey& key, std::shared_ptr<DeleteTime> deleteTime) {
    // The bucket is pointed at the new record rather than having its current one changed, since
    // that is the default shared by other buckets. This copy must come before the move below,
    // which empties deleteTime.
    if (auto bucket = mPoolItems.find(key); bucket != mPoolItems.end()) bucket->second->SetDeleteTime(deleteTime);
    mDeleteTimes.emplace(key, std::move(deleteTime));
}

void ObjectPool::Clear(std::type_index type, const std::string& assetPath, LoadMode loadMode) {
    if (IsEngineObjectType(type)) ClearInternal(type, assetPath, loadMode);
}

void ObjectPool::ClearInternal(std::type_index type, const std::string& assetPath, LoadMode loadMode) {
    PoolKey key(type, assetPath, loadMode);
    auto it = mPoolItems.find(key);
    if (it == mPoolItems.end()) return;
    mPoolKeys.erase(key);
    // Needed before the erase: destroying a bucket only lets go of its references, and its idle
    // scene objects would stay under the pool.
    it->second->Clear();
    mPoolItems.erase(it);
}

void ObjectPool::ClearAll() {
    mPoolKeys.clear();
    mToDeletePoolKeys.clear();
    for (auto& [key, bucket] : mPoolItems) bucket->Clear();
    mPoolItems.clear();
}

void ObjectPool::Update() {
    for (const PoolKey& key : mPoolKeys) {
        auto it = mPoolItems.find(key);
        // With both times at 30, a last copy given back at second 100 is destroyed at 130, which
        // restarts the empty time, and the bucket goes at 160. A bucket whose copies are all out
        // counts as empty too.
        if (it != mPoolItems.end() && !it->second->Update()) {
            mPoolItems.erase(it); // empty by now
            mToDeletePoolKeys.push_back(key);
        }
    }
    // Keys go after the loop, since erasing the current one inside it would break the set's
    // iteration.
    for (const PoolKey& key : mToDeletePoolKeys) mPoolKeys.erase(key);
    mToDeletePoolKeys.clear();
}

} // namespace KWGameUtil
