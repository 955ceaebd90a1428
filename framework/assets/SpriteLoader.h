#pragma once
// Loads sprite atlases by name from the "Atlas/" folder of the resources store, keeps them,
// hands out single sprites from them, and answers the engine's requests for late-bound
// atlases (engine::SpriteAtlasManager) from the same cache.
//
//   SpriteLoader::Init();
//   auto heart = SpriteLoader::Instance()->LoadSprite("Particles", "heart"); // Atlas/Particles
//
// One live loader: a newer loader replaces an older one (whose whole object is destroyed).
// The loader survives scene changes; it and its cache live with the running engine, so a
// new engine starts without one.
// A missing atlas gives none and is neither logged nor remembered (the next call tries again).
// Choice: atlas names that would leave the "Atlas/" folder are refused by the resources store
// as any unsafe path is.

#include "engine/core/Component.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteAtlasManager.h"

#include <map>
#include <memory>
#include <string>

namespace KWGameUtil {

class SpriteLoader : public engine::Component {
public:
    static constexpr const char* ATLAS_ROOT_PATH = "Atlas/";

    /// The live loader, or null.
    static SpriteLoader* Instance() { return sInstance.get().Get(); }
    /// Makes a loader on an object named "SpriteLoader" unless a live one exists.
    static void Init();

    /// From the cache, else from "Atlas/<atlasName>" (cached when found); none when missing.
    std::shared_ptr<engine::SpriteAtlas> LoadAtlas(const std::string& atlasName);
    /// The atlas's sprite of that name, or none.
    std::shared_ptr<engine::Sprite> LoadSprite(const std::string& atlasName, const std::string& spriteName);
    /// Unloads a cached atlas and asks the store to unload unused assets; nothing otherwise.
    void UnloadAtlas(const std::string& atlasName);
    /// Unloads every cached atlas, then unused assets once.
    void UnloadAllAtlas();
    size_t CachedAtlasCount() const { return mAtlasPool.size(); }

    void Awake() override;
    void OnDestroy() override;

private:
    void OnAtlasRequested(const std::string& atlasName, const engine::SpriteAtlasManager::AtlasCallback& callback);

    /// The running engine's loader; not cleared when the loader goes: a destroyed loader
    /// reads as none.
    static inline const engine::EngineLocal<engine::Ref<SpriteLoader>> sInstance;
    std::map<std::string, std::shared_ptr<engine::SpriteAtlas>> mAtlasPool;
    int mAtlasRequestListener = 0;
};

} // namespace KWGameUtil
