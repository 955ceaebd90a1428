#pragma once
// The game's own asset bundles in the streaming-assets folder, and the assets served out of
// them by name:
//   shader.assetbundle, common.assetbundle              loaded by InitAsync, kept for the run
//   qvgame<i>.assetbundle, qvgamescene<i>.assetbundle   the scene pair of index i, swapped
//                                                       by LoadSceneAssetBundleAsync(i)
//
//   auto& bundles = AssetBundleManager::Instance();
//   bundles.InitAsync([&] { fire = bundles.GetCommonAsset<engine::ObjectTemplate>("GasExplosionFire"); });
//
// Assets are cached per type and name; a synchronous miss on a loaded bundle is remembered as
// none, an asynchronous one is not. Bundle files are read and assets decoded on the engine's
// worker thread; results come back through the main-loop dispatcher (a DoOnMainThread on the
// manager's own object) and are taken by the loading routines, on this component, in a later
// frame. A bundle file that is missing or malformed leaves its field empty, with one log
// line naming the file; asking a bundle for an asset it lacks logs nothing.
//
// Choices where the behaviour was open:
// - A scene load replaced while it waits for a file lets that file's bundle go when it arrives.
// - A bundle counts as loaded until unloaded: after Unload() the scene pair serves nothing new.
// - The next scene load empties the scene cache whenever either scene field is set.
// - InitAsync when its bundles are loaded loads them again only where a field is empty.
// - There is no garbage collector to run: an asset goes when its last holder lets go.

#include "framework/util/MonoSingleton.h"

#include "engine/assets/AssetBundle.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace KWGameUtil {

class AssetBundleManager : public MonoSingleton<AssetBundleManager> {
public:
    /// File parts appended to the streaming-assets folder's path.
    static constexpr const char* SHADER_BUNDLE_FILE = "/shader.assetbundle";
    static constexpr const char* COMMON_BUNDLE_FILE = "/common.assetbundle";
    static constexpr const char* SCENE_ASSET_BUNDLE_PREFIX = "/qvgame";
    static constexpr const char* GAME_SCENE_BUNDLE_PREFIX = "/qvgamescene";
    static constexpr const char* BUNDLE_EXTENSION = ".assetbundle";

    /// Loads the shader bundle, then the common bundle; `onLoaded` once both were tried.
    void InitAsync(std::function<void()> onLoaded = {});
    /// Swaps in the scene pair of `index` (stopping a load of another index); for the index
    /// last asked for, calls `onLoaded` at once and loads nothing.
    void LoadSceneAssetBundleAsync(int32_t index, std::function<void()> onLoaded = {});
    /// Unloads the scene pair but keeps what was loaded from it; fields and caches stay.
    void Unload();

    template <class T>
    std::shared_ptr<T> GetCommonAsset(const std::string& assetName) {
        return std::static_pointer_cast<T>(GetAsset(assetName, typeid(T), mCommonAssetBundle, mCommonAssetDicts));
    }
    template <class T>
    std::shared_ptr<T> GetSceneAsset(const std::string& assetName) {
        return std::static_pointer_cast<T>(GetAsset(assetName, typeid(T), mSceneAssetBundle, mSceneAssetDicts));
    }
    /// The asset, or none, to `onLoaded`: at once when cached, else in a later frame.
    template <class T>
    void GetCommonAssetAsync(const std::string& assetName, std::function<void(std::shared_ptr<T>)> onLoaded) {
        StartRoutine(GetAssetAsync(assetName, typeid(T), mCommonAssetBundle, &mCommonAssetDicts, Untyped(onLoaded)));
    }
    template <class T>
    void GetSceneAssetAsync(const std::string& assetName, std::function<void(std::shared_ptr<T>)> onLoaded) {
        StartRoutine(GetAssetAsync(assetName, typeid(T), mSceneAssetBundle, &mSceneAssetDicts, Untyped(onLoaded)));
    }

    /// A shader of that name from the shader or common bundle (cached), the scene bundle (not
    /// cached), or the engine's built-in ones (cached, also when there is none).
    std::shared_ptr<const engine::Shader> FindShader(const std::string& shaderName);

    /// The file of a bundle: the streaming-assets folder's path with the part appended.
    static std::string BundleFile(const std::string& filePart);
    static std::string SceneAssetBundleFile(int32_t index);
    static std::string GameSceneBundleFile(int32_t index);

    // What is loaded (each empty until loaded), for callers that look.
    const std::shared_ptr<engine::AssetBundle>& ShaderBundle() const { return mShaderAssetBundle; }
    const std::shared_ptr<engine::AssetBundle>& CommonBundle() const { return mCommonAssetBundle; }
    const std::shared_ptr<engine::AssetBundle>& SceneAssetBundle() const { return mSceneAssetBundle; }
    const std::shared_ptr<engine::AssetBundle>& GameSceneBundle() const { return mGameSceneBundle; }
    /// The scene index last asked for (-1 until then), not necessarily the one loaded.
    int32_t SceneIndex() const { return mIndex; }

    void Awake() override;

private:
    using AssetMap = std::map<std::string, std::shared_ptr<void>>;
    using TypeCache = std::map<std::type_index, AssetMap>;
    using Bundle = std::shared_ptr<engine::AssetBundle>;
    /// A bundle file being read off the main thread.
    struct FileLoad {
        bool done = false;
        Bundle bundle;
    };

    template <class T>
    static std::function<void(std::shared_ptr<void>)> Untyped(std::function<void(std::shared_ptr<T>)> onLoaded) {
        return [onLoaded = std::move(onLoaded)](std::shared_ptr<void> a) {
            if (onLoaded) onLoaded(std::static_pointer_cast<T>(a));
        };
    }

    static bool IsLoaded(const Bundle& bundle) { return bundle && !bundle->IsUnloaded(); }
    std::shared_ptr<void> GetAsset(const std::string& assetName, std::type_index type, const Bundle& bundle,
                                   TypeCache& cache);
    engine::Routine GetAssetAsync(std::string assetName, std::type_index type, Bundle bundle, TypeCache* cache,
                                  std::function<void(std::shared_ptr<void>)> onLoaded);
    engine::Routine InitRoutine(std::function<void()> onLoaded);
    engine::Routine SceneRoutine(int32_t index, std::function<void()> onLoaded);
    /// Starts reading a bundle file on the worker thread.
    std::shared_ptr<FileLoad> StartFileLoad(std::string file);
    void UnloadSceneAssetBundle();

    Bundle mShaderAssetBundle, mCommonAssetBundle, mSceneAssetBundle, mGameSceneBundle;
    std::map<std::string, std::shared_ptr<const engine::Shader>> mShaderAssets;
    TypeCache mCommonAssetDicts, mSceneAssetDicts;
    engine::RoutineHandle mSceneCoroutine;
    int32_t mIndex = -1;
};

} // namespace KWGameUtil
