#pragma once
// One bucket of the object pool, the part that does not depend on the asset type: its key,
// the delete times it follows, the identities of its idle copies and the time it last
// handed out an object or became empty. The pool drives every bucket each frame through
// Update. PoolItem<T> is the bucket for asset type T.

#include "framework/assets/ObjectPoolTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

namespace KWGameUtil {

class PoolItemBase {
public:
    PoolItemBase(std::string assetPath, std::shared_ptr<PoolDeleteTime> deleteTime, PoolLoadMode loadMode)
        : mDeleteTime(std::move(deleteTime)), mAssetPath(std::move(assetPath)), mLoadMode(loadMode) {}
    virtual ~PoolItemBase() = default;
    PoolItemBase(const PoolItemBase&) = delete;
    PoolItemBase& operator=(const PoolItemBase&) = delete;

    /// Expiry step, once a frame: destroys idle copies that waited their time; false once the
    /// bucket has stayed empty long enough to be dropped.
    virtual bool Update() = 0;
    /// Destroys every idle copy and empties the bucket; the loaded asset stays.
    virtual void Clear() = 0;

    void SetDeleteTime(std::shared_ptr<PoolDeleteTime> deleteTime) { mDeleteTime = std::move(deleteTime); }
    const std::shared_ptr<PoolDeleteTime>& DeleteTime() const { return mDeleteTime; }
    const std::string& AssetPath() const { return mAssetPath; }
    PoolLoadMode LoadMode() const { return mLoadMode; }
    /// Idle copies now in the bucket.
    size_t IdleCount() const { return mItemIDs.size(); }

protected:
    /// Real seconds since start-up: pausing game time does not hold the pool's clock.
    static double Now();
    /// Writes the line for a bucket whose asset did not load.
    void LogMissingAsset() const;

    std::shared_ptr<PoolDeleteTime> mDeleteTime;
    const std::string mAssetPath;
    const PoolLoadMode mLoadMode;
    /// Identities of the idle copies: engine instance ids for scene objects, addresses for
    /// other assets (held by the bucket, so never reused while listed).
    std::unordered_set<int64_t> mItemIDs;
    /// Seconds of real time; 0 until the first hand-out.
    double mNullTime = 0;
};

} // namespace KWGameUtil
