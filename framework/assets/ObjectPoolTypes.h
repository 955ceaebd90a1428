#pragma once
// The object pool's key and settings types, reached as ObjectPool::LoadMode,
// ObjectPool::PoolKey and ObjectPool::DeleteTime (kept here so that the buckets can use them
// without the pool).

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>

namespace KWGameUtil {

/// Where a bucket loads its asset from.
enum class PoolLoadMode : int {
    Resource = 0,          // the resources store, through AssetUtils::Get
    CommonAssetBundle = 1, // the common asset bundle, through AssetBundleManager
    SceneAssetBundle = 2,  // the current scene asset bundle, through AssetBundleManager
};

/// "Resource", "CommonAssetBundle", "SceneAssetBundle", or the number of any other value.
std::string LoadModeName(PoolLoadMode mode);

/// One bucket: asset type and path. The load mode rides along but takes no part in equality,
/// so one bucket serves a type and path whatever mode later callers name.
struct PoolKey {
    PoolKey(std::type_index poolType, std::string assetPath, PoolLoadMode loadMode)
        : PoolType(poolType), AssetPath(std::move(assetPath)), LoadMode(loadMode) {}

    std::type_index PoolType;
    std::string AssetPath;
    PoolLoadMode LoadMode;

    friend bool operator==(const PoolKey& a, const PoolKey& b) {
        return a.PoolType == b.PoolType && a.AssetPath == b.AssetPath;
    }
    friend bool operator!=(const PoolKey& a, const PoolKey& b) { return !(a == b); }
    /// Equality with a value of any type: false for anything that is not a PoolKey.
    template <class U>
    bool Equals(const U& other) const {
        if constexpr (std::is_same_v<U, PoolKey>)
            return *this == other;
        else
            return false;
    }
    /// hash(type) ^ (hash(path) << 2) ^ (mode >> 2): the three defined modes add nothing.
    size_t GetHashCode() const {
        return std::hash<std::type_index>()(PoolType) ^ (std::hash<std::string>()(AssetPath) << 2) ^
               static_cast<size_t>(static_cast<int>(LoadMode) >> 2);
    }
    struct Hash {
        size_t operator()(const PoolKey& k) const { return k.GetHashCode(); }
    };
};

/// How long, in seconds of real time, a bucket may stay empty before it is dropped, and an
/// idle copy may wait before it is destroyed; negative means never. Buckets refer to the
/// record, so changing a field changes them at once.
struct PoolDeleteTime {
    PoolDeleteTime(float poolItemDeleteTime, float assetDeleteTime)
        : PoolItemDeleteTime(poolItemDeleteTime), AssetDeleteTime(assetDeleteTime) {}
    float PoolItemDeleteTime;
    float AssetDeleteTime;
};

} // namespace KWGameUtil
