/*
 * Loads sprite atlases by name from the resources store, keeps them in mAtlasPool, and answers the
 * engine's requests for atlases. Awake makes the loader the current instance and registers a
 * listener, whose requests pass through OnAtlasRequested to LoadAtlas, the same cached path that
 * LoadSprite uses. Atlases stay pooled until one of the unload methods lets them go.
 */
#include "framework/assets/SpriteLoader.h"

#include "engine/assets/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace KWGameUtil {

FACEFALL_COMPONENT(SpriteLoader) {}

void SpriteLoader::Init() {
    if (Instance()) return;
    engine::GameObject::Create("SpriteLoader")->AddComponent<SpriteLoader>();
}

void SpriteLoader::Awake() {
    // The newest loader wins: an older one is destroyed with its object, and its OnDestroy removes
    // only the listener it registered itself.
    if (SpriteLoader* older = Instance(); older && older != this) engine::Destroy(&older->gameObject());
    sInstance = engine::Ref<SpriteLoader>(this);
    engine::DontDestroyOnLoad(&gameObject());
    // Weakly: an engine torn down sends no OnDestroy, and the listener may outlive the loader.
    engine::Ref<SpriteLoader> self(this);
    mAtlasRequestListener = engine::SpriteAtlasManager::AddAtlasRequestedListener(
        [self](const std::string& name, const engine::SpriteAtlasManager::AtlasCallback& answer) {
            if (self)
                self->OnAtlasRequested(name, answer);
            else
                answer(nullptr);
        });
}

void SpriteLoader::OnDestroy() { engine::SpriteAtlasManager::RemoveAtlasRequestedListener(mAtlasRequestListener); }

std::shared_ptr<engine::SpriteAtlas> SpriteLoader::LoadAtlas(const std::string& atlasName) {
    if (auto it = mAtlasPool.find(atlasName); it != mAtlasPool.end()) return it->second;
    const std::string path = ATLAS_ROOT_PATH + atlasName;
    // A missing atlas is not worth a log line here; the store is asked only for what exists.
    if (!engine::Resources::IsSafePath(path) || engine::Resources::FileOf(path, typeid(engine::SpriteAtlas)).empty())
        return nullptr;
    auto atlas = engine::Resources::Load<engine::SpriteAtlas>(path);
    // Only a hit is kept, so a missing atlas is looked up again on the next request.
    if (atlas) mAtlasPool.emplace(atlasName, atlas);
    return atlas;
}

std::shared_ptr<engine::Sprite> SpriteLoader::LoadSprite(const std::string& atlasName, const std::string& spriteName) {
    auto atlas = LoadAtlas(atlasName);
    return atlas ? atlas->GetSprite(spriteName) : nullptr;
}

void SpriteLoader::UnloadAtlas(const std::string& atlasName) {
    auto it = mAtlasPool.find(atlasName);
    if (it == mAtlasPool.end()) return;
    engine::Resources::UnloadAsset(it->second);
    // Erased before UnloadUnused runs, so that the pool's own reference to the atlas is gone by
    // then.
    mAtlasPool.erase(it);
    engine::Resources::UnloadUnused();
}

void SpriteLoader::UnloadAllAtlas() {
    for (auto& [name, atlas] : mAtlasPool) engine::Resources::UnloadAsset(atlas);
    mAtlasPool.clear();
    engine::Resources::UnloadUnused();
}

void SpriteLoader::OnAtlasRequested(const std::string& atlasName,
                                    const engine::SpriteAtlasManager::AtlasCallback& callback) {
    // The callback runs with null when the atlas is missing, so the requester hears back either
    // way.
    callback(LoadAtlas(atlasName));
}

} // namespace KWGameUtil
