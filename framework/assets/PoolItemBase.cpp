/*
 * Holds the bucket code that needs the engine's clock and log, which keeps those includes out of
 * the bucket headers.
 */
#include "framework/assets/PoolItemBase.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace KWGameUtil {

std::string LoadModeName(PoolLoadMode mode) {
    switch (mode) {
    case PoolLoadMode::Resource:
        return "Resource";
    case PoolLoadMode::CommonAssetBundle:
        return "CommonAssetBundle";
    case PoolLoadMode::SceneAssetBundle:
        return "SceneAssetBundle";
    }
    // Reached only by a value outside the enum: a cast 7 gives "7".
    return std::to_string(static_cast<int>(mode));
}

double PoolItemBase::Now() { return engine::Time::RealtimeSinceStartup(); }

void PoolItemBase::LogMissingAsset() const {
    engine::Log::Error("ObjectItem load asset is null! LoadMode: " + LoadModeName(mLoadMode) +
                       ". AssetPath: " + mAssetPath);
}

} // namespace KWGameUtil
