#pragma once
// Carried by every scene object the pool spawns: the key it was spawned under, so that
// ObjectPool::DisposeGameObject can give it back without the caller knowing its key.

#include "framework/assets/ObjectPoolTypes.h"

#include "engine/core/Component.h"

#include <string>

namespace KWGameUtil {

class DisposeSelf : public engine::Component {
public:
    PoolLoadMode LoadMode() const { return mLoadMode; }
    const std::string& AssetPath() const { return mAssetPath; }
    void Init(std::string assetPath, PoolLoadMode loadMode) {
        mAssetPath = std::move(assetPath);
        mLoadMode = loadMode;
    }

private:
    PoolLoadMode mLoadMode = PoolLoadMode::Resource;
    std::string mAssetPath;
};

} // namespace KWGameUtil
