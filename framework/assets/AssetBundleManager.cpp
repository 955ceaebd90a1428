/*
 * Loads bundle files and single assets without blocking the main thread, and serves assets by name
 * from caches kept per type. A load hands its slow part to the worker, whose completion is queued
 * back to the main thread and sets a flag in a shared result. A routine polls that flag once a
 * frame and only then changes the manager's fields or caches. The scene pair is swapped together
 * with its cache, while the shader and common bundles have a cache that outlives the swap.
 */
#include "framework/assets/AssetBundleManager.h"

#include "framework/util/DoOnMainThread.h"

#include "engine/assets/Resources.h"
#include "engine/core/BackgroundWorker.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"

namespace KWGameUtil {

FACEFALL_COMPONENT(AssetBundleManager) {}

namespace {

/// Runs `work` on the engine's worker thread, then `done` on the main thread through the
/// main-loop dispatcher, unless `owner` went meanwhile.
void RunOffMainThread(engine::Component& owner, std::function<void()> work, std::function<void()> done) {
    // Tested on the main thread right before done runs, so a component destroyed while the work
    // was under way gets no callback.
    engine::Ref<engine::Component> self(&owner);
    engine::Engine::Current()->GetModule<engine::BackgroundWorker>().Post(
        [work = std::move(work), done = std::move(done), self]() mutable {
            work();
            DoOnMainThread::ExecuteOnMainThread.Enqueue([done = std::move(done), self = std::move(self)] {
                if (self) done();
            });
        });
}

} // namespace

void AssetBundleManager::Awake() {
    // The loading routines wait on flags that queued completions set, so something has to drain
    // that queue; a dispatcher already on the object is reused.
    if (!gameObject().GetComponent<DoOnMainThread>()) gameObject().AddComponent<DoOnMainThread>();
}

std::string AssetBundleManager::BundleFile(const std::string& filePart) {
    return engine::AssetBundle::StreamingAssetsPath() + filePart;
}

std::string AssetBundleManager::SceneAssetBundleFile(int32_t index) {
    // Index 3 gives the streaming-assets path followed by "/qvgame3.assetbundle".
    return BundleFile(SCENE_ASSET_BUNDLE_PREFIX + std::to_string(index) + BUNDLE_EXTENSION);
}

std::string AssetBundleManager::GameSceneBundleFile(int32_t index) {
    return BundleFile(GAME_SCENE_BUNDLE_PREFIX + std::to_string(index) + BUNDLE_EXTENSION);
}

std::shared_ptr<AssetBundleManager::FileLoad> AssetBundleManager::StartFileLoad(std::string file) {
    auto load = std::make_shared<FileLoad>();
    auto pending = std::make_shared<engine::AssetBundle::PendingFile>(std::move(file));
    RunOffMainThread(
        *this, [pending] { pending->Run(); },
        [pending, load] {
            // Run happened on the worker, Finish happens here on the main thread; both closures
            // share pending, which keeps it alive in between.
            load->bundle = pending->Finish();
            load->done = true;
        });
    return load;
}

void AssetBundleManager::InitAsync(std::function<void()> onLoaded) { StartRoutine(InitRoutine(std::move(onLoaded))); }

engine::Routine AssetBundleManager::InitRoutine(std::function<void()> onLoaded) {
    for (Bundle* field : {&mShaderAssetBundle, &mCommonAssetBundle}) {
        // When both bundles are loaded already, the routine reaches the callback without waiting a
        // frame.
        if (IsLoaded(*field)) continue;
        auto load = StartFileLoad(BundleFile(field == &mShaderAssetBundle ? SHADER_BUNDLE_FILE : COMMON_BUNDLE_FILE));
        while (!load->done) co_await engine::NextFrame();
        *field = load->bundle;
    }
    // Also reached when a file failed to load, so a caller has to look at the bundles rather than
    // take this call as success.
    if (onLoaded) onLoaded();
}

void AssetBundleManager::LoadSceneAssetBundleAsync(int32_t index, std::function<void()> onLoaded) {
    if (index == mIndex) {
        if (onLoaded) onLoaded();
        return;
    }
    // Recorded at the request, not at completion, so SceneIndex may be ahead of the bundles in the
    // fields.
    mIndex = index;
    // Stopping the older routine keeps two loads from writing the same scene fields. Its file read
    // still finishes, but fills only its own FileLoad.
    mSceneCoroutine.Stop();
    mSceneCoroutine = StartRoutine(SceneRoutine(index, std::move(onLoaded)));
}

engine::Routine AssetBundleManager::SceneRoutine(int32_t index, std::function<void()> onLoaded) {
    // One set field is enough, because a load stopped between its two files leaves only the first
    // one filled.
    if (mSceneAssetBundle || mGameSceneBundle) UnloadSceneAssetBundle();
    auto scene = StartFileLoad(SceneAssetBundleFile(index));
    while (!scene->done) co_await engine::NextFrame();
    mSceneAssetBundle = scene->bundle;
    auto game = StartFileLoad(GameSceneBundleFile(index));
    while (!game->done) co_await engine::NextFrame();
    mGameSceneBundle = game->bundle;
    // Cleared before the callback, which may request another scene; clearing afterwards would wipe
    // the handle of that new load.
    mSceneCoroutine = {};
    if (onLoaded) onLoaded();
}

void AssetBundleManager::UnloadSceneAssetBundle() {
    // The cache lets go of its assets first, so it does not hold them when the bundles are
    // unloaded and unused resources are swept.
    mSceneAssetDicts.clear();
    for (Bundle* field : {&mSceneAssetBundle, &mGameSceneBundle}) {
        if (*field) (*field)->Unload(true);
        field->reset();
    }
    engine::Resources::UnloadUnused();
}

void AssetBundleManager::Unload() {
    // The fields stay set but IsLoaded turns false for them, and the next SceneRoutine still sees
    // them and empties the cache.
    for (Bundle* field : {&mSceneAssetBundle, &mGameSceneBundle})
        if (IsLoaded(*field)) (*field)->Unload(false);
    engine::Resources::UnloadUnused();
}

std::shared_ptr<void> AssetBundleManager::GetAsset(const std::string& assetName, std::type_index type,
                                                   const Bundle& bundle, TypeCache& cache) {
    AssetMap& assets = cache[type];
    // Asked before the bundle is checked, so assets fetched earlier are still served after Unload;
    // a stored null is a hit too.
    if (auto it = assets.find(assetName); it != assets.end()) return it->second;
    // Leaves no entry, so a request made before the bundle is in does not mark the name as
    // missing.
    if (!IsLoaded(bundle)) return nullptr;
    std::shared_ptr<void> asset =
        bundle->Contains(assetName, type) ? bundle->LoadAssetUntyped(assetName, type) : nullptr;
    assets.emplace(assetName, asset);
    return asset;
}

engine::Routine AssetBundleManager::GetAssetAsync(std::string assetName, std::type_index type, Bundle bundle,
                                                  TypeCache* cache,
                                                  std::function<void(std::shared_ptr<void>)> onLoaded) {
    {
        // The block ends this reference before the routine suspends, since a scene swap may clear
        // the cache and leave it dangling.
        AssetMap& assets = (*cache)[type];
        if (auto it = assets.find(assetName); it != assets.end()) {
            onLoaded(it->second);
            co_return;
        }
    }
    if (!IsLoaded(bundle)) {
        onLoaded(nullptr);
        co_return;
    }
    auto pending = bundle->Contains(assetName, type) ? bundle->PrepareAsset(assetName, type) : nullptr;
    bundle.reset(); // a scene swap meanwhile unloads it; the load then gives nothing
    struct Result {
        bool done = false;
        std::shared_ptr<void> asset;
    };
    auto result = std::make_shared<Result>();
    if (pending)
        RunOffMainThread(
            *this, [pending] { pending->Run(); },
            [pending, result] {
                result->asset = pending->Finish();
                result->done = true;
            });
    else
        result->done = true; // nothing of that name: none, in a later frame all the same
    do {
        co_await engine::NextFrame();
    } while (!result->done);
    if (!result->asset) {
        onLoaded(nullptr);
        co_return;
    }
    // The map is looked up again: a scene swap may have emptied the cache meanwhile.
    (*cache)[type].emplace(assetName, result->asset);
    // If another request cached the name meanwhile, emplace keeps that entry, while this caller
    // receives what its own load produced.
    onLoaded(result->asset);
}

std::shared_ptr<const engine::Shader> AssetBundleManager::FindShader(const std::string& shaderName) {
    if (auto it = mShaderAssets.find(shaderName); it != mShaderAssets.end()) return it->second;
    auto from = [&](const Bundle& b) -> std::shared_ptr<const engine::Shader> {
        if (!IsLoaded(b) || !b->Contains<engine::Shader>(shaderName)) return nullptr;
        return b->LoadAsset<engine::Shader>(shaderName);
    };
    for (const Bundle* b : {&mShaderAssetBundle, &mCommonAssetBundle})
        if (auto shader = from(*b)) return mShaderAssets[shaderName] = shader;
    if (auto shader = from(mSceneAssetBundle)) return shader; // scene bundles are swapped: not cached
    // Whatever Find gives is kept, null included, so later calls for this name no longer consult
    // the bundles.
    return mShaderAssets[shaderName] = engine::Shader::Find(shaderName);
}

} // namespace KWGameUtil
