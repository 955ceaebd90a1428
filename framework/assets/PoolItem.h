#pragma once
// The pool's bucket for asset type T: the asset loaded once for its key, and the idle copies
// waiting to be handed out again, newest first (last in, first out).
//
// For scene objects (T = engine::GameObject) the asset is an object template and a copy is an
// object spawned from it: new copies are made under the pool's own object and carry a
// DisposeSelf with the bucket's key; idle copies wait there inactive; a copy handed out again
// is activated and detached to the top of the scene, keeping its world placement. The
// ISpawnHandler and IDisposeHandler components of a copy and its active children hear of
// each hand-out and give-back. Other assets (materials, ...) are copied by value.
//
// A missing asset is logged once, when the bucket is made; its Get then gives none. Copies
// destroyed by someone else while idle are skipped and forgotten; a copy given back twice is
// taken once.
// Choices: handlers are gathered into lists of each call's own (a handler may ask the pool
// again); times are kept in double seconds.

#include "framework/assets/AssetBundleManager.h"
#include "framework/assets/AssetUtils.h"
#include "framework/assets/DisposeSelf.h"
#include "framework/assets/IDisposeHandler.h"
#include "framework/assets/ISpawnHandler.h"
#include "framework/assets/PoolItemBase.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <type_traits>

namespace KWGameUtil {

/// How a bucket of T holds its asset and its copies.
template <class T>
struct PoolTraits {
    using Asset = T;
    using Handle = std::shared_ptr<T>;
    static bool Exists(const Handle& h) { return h != nullptr; }
    static int64_t Id(const Handle& h) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(h.get())); }
};
template <>
struct PoolTraits<engine::GameObject> {
    using Asset = engine::ObjectTemplate;
    using Handle = engine::Ref<engine::GameObject>;
    /// Destroyed, or going at the end of this frame: no object to hand out.
    static bool Exists(const Handle& h) { return h && !h->IsDestroyQueued(); }
    static int64_t Id(const Handle& h) { return h->GetInstanceID(); }
};
/// What the pool hands out for T: a scene object reference, or a shared asset.
template <class T>
using Pooled = typename PoolTraits<T>::Handle;

namespace detail {
/// The pool's own object, under which new and idle copies wait.
engine::Transform& PoolRoot();
} // namespace detail

template <class T>
class PoolItem final : public PoolItemBase {
    using Traits = PoolTraits<T>;
    static constexpr bool kIsGameObject = std::is_same_v<T, engine::GameObject>;

public:
    struct Item {
        Item(Pooled<T> obj, double time) : Object(std::move(obj)), InstanceID(Traits::Id(Object)), Time(time) {}
        Item(Pooled<T> obj, int64_t instanceID, double time)
            : Object(std::move(obj)), InstanceID(instanceID), Time(time) {}
        Pooled<T> Object;
        int64_t InstanceID;
        /// Real seconds when it was given back.
        double Time;
    };

    PoolItem(std::string assetPath, std::shared_ptr<PoolDeleteTime> deleteTime, PoolLoadMode loadMode)
        : PoolItemBase(std::move(assetPath), std::move(deleteTime), loadMode), m_ObjRes(Load(mAssetPath, loadMode)) {
        if (!m_ObjRes) LogMissingAsset();
    }

    /// The newest idle copy that still exists, else a new one (none without an asset).
    Pooled<T> Get() {
        mNullTime = Now();
        while (!mItems.empty()) {
            Item item = std::move(mItems.back());
            mItems.pop_back();
            mItemIDs.erase(item.InstanceID);
            if (!Traits::Exists(item.Object)) continue; // destroyed elsewhere while idle
            if constexpr (kIsGameObject) {
                engine::GameObject& go = *item.Object;
                go.SetActive(true);
                go.transform().SetParent(nullptr, true);
                OnGameObjectSpawn(go);
            }
            return item.Object;
        }
        return Spawn();
    }

    /// Takes a copy back; none, a destroyed one, or one already idle is ignored.
    void Dispose(const Pooled<T>& obj) {
        if (!Traits::Exists(obj)) return;
        const int64_t id = Traits::Id(obj);
        if (!mItemIDs.insert(id).second) return;
        mItems.emplace_back(obj, id, Now());
        if constexpr (kIsGameObject) OnGameObjectDispose(*obj);
    }

    bool Update() override {
        const double now = Now();
        if (mDeleteTime->AssetDeleteTime >= 0 && !mItems.empty()) {
            while (!mItems.empty() && now - mItems.front().Time >= mDeleteTime->AssetDeleteTime) {
                DestroyCopy(mItems.front().Object);
                mItemIDs.erase(mItems.front().InstanceID);
                mItems.pop_front();
            }
            if (mItems.empty()) mNullTime = now;
        }
        if (mDeleteTime->PoolItemDeleteTime >= 0 && mItems.empty())
            return now - mNullTime < mDeleteTime->PoolItemDeleteTime;
        return true;
    }

    void Clear() override {
        for (Item& item : mItems) DestroyCopy(item.Object);
        mItems.clear();
        mItemIDs.clear();
    }

    /// The asset copies are made from (none when it did not load).
    const std::shared_ptr<typename Traits::Asset>& Asset() const { return m_ObjRes; }
    const bool mIsGameObject = kIsGameObject;

private:
    static std::shared_ptr<typename Traits::Asset> Load(const std::string& assetPath, PoolLoadMode loadMode) {
        using A = typename Traits::Asset;
        switch (loadMode) {
        case PoolLoadMode::Resource:
            return AssetUtils::Get<A>(assetPath);
        case PoolLoadMode::CommonAssetBundle:
            return AssetBundleManager::Instance().GetCommonAsset<A>(assetPath);
        case PoolLoadMode::SceneAssetBundle:
            return AssetBundleManager::Instance().GetSceneAsset<A>(assetPath);
        }
        return nullptr;
    }

    Pooled<T> Spawn() {
        if (!m_ObjRes) return {};
        if constexpr (kIsGameObject) {
            engine::Ref<engine::GameObject> go = engine::Instantiate(*m_ObjRes, &detail::PoolRoot());
            if (!go) return {};
            DisposeSelf* self = go->GetComponent<DisposeSelf>();
            if (!self) self = go->AddComponent<DisposeSelf>();
            self->Init(mAssetPath, mLoadMode);
            OnGameObjectSpawn(*go);
            return go;
        } else {
            return std::make_shared<T>(*m_ObjRes);
        }
    }

    static void DestroyCopy(const Pooled<T>& obj) {
        if constexpr (kIsGameObject)
            if (Traits::Exists(obj)) engine::Destroy(obj.Get());
    }

    void OnGameObjectSpawn(engine::GameObject& go) {
        for (ISpawnHandler* h : go.GetComponentsInChildren<ISpawnHandler>()) h->OnSpawn();
    }
    /// Handlers are gathered while the copy is still active, told after it is deactivated.
    void OnGameObjectDispose(engine::GameObject& go) {
        std::vector<IDisposeHandler*> handlers = go.GetComponentsInChildren<IDisposeHandler>();
        go.SetActive(false);
        for (IDisposeHandler* h : handlers) h->OnDispose();
    }

    const std::shared_ptr<typename Traits::Asset> m_ObjRes;
    /// Idle copies, oldest first.
    std::deque<Item> mItems;
};

} // namespace KWGameUtil
