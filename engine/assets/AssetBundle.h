#pragma once
// Asset bundles: files of packed named assets, read from the streaming-assets folder and
// decoded through the resources store's loaders. Written by tools/bundlepack.
//
// File layout (little-endian), version 1:
//   magic "FFBUNDLE" (8 bytes), u32 version, u32 entry count, u64 payload size
//   entry table, per entry: u16 name length, name (UTF-8, the file's resources path less
//     its last extension, "/"-separated), u16 tag length, tag (that extension with its dot,
//     lower case), u64 offset (from the start of the payload), u64 size
// Name and tag together are the file name; a type's loaders read the entries whose file
// name ends with one of their extensions (compound ones such as ".mat.json" included), and
// the asset's name is the file name less that extension.
//   payload (the entries' bytes)
// Every length, offset and size is checked when a bundle is opened; a bundle that fails a
// check is refused whole with one log line.
//
// Assets loaded from a bundle are cached by it. Unload(true) lets go of them (they go when
// their last holder does); Unload(false) hands them to the resources store, which keeps
// them until Resources::UnloadUnused finds nobody else holds them.

#include "engine/assets/Resources.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class AssetBundle;

/// Progress of a background bundle load; `bundle` is set (or stays null) once isDone.
struct BundleLoadRequest {
    bool isDone = false;
    std::shared_ptr<AssetBundle> bundle;
};

/// Progress of a background asset load; `assets` holds what loaded once isDone.
template <class T>
struct AssetLoadRequest {
    bool isDone = false;
    std::vector<std::shared_ptr<T>> assets;
    /// The first asset loaded, or null.
    std::shared_ptr<T> asset() const { return assets.empty() ? nullptr : assets.front(); }
};

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
public:
    static constexpr char MAGIC[8] = {'F', 'F', 'B', 'U', 'N', 'D', 'L', 'E'};
    static constexpr uint32_t VERSION = 1;
    static constexpr uint32_t MAX_ENTRIES = 1u << 16;
    static constexpr size_t MAX_NAME = 1024;
    static constexpr size_t MAX_TAG = 16;
    static constexpr uint64_t MAX_FILE_BYTES = 512ull << 20;

    struct Entry {
        std::string name; // resources path without extension
        std::string tag;  // ".png", ".json", ...
        uint64_t offset = 0, size = 0;
    };

    /// The folder bundle files live in. Default ("" restores it): "StreamingAssets" beside
    /// the resources root.
    static void SetStreamingAssetsPath(std::string dir);
    static std::string StreamingAssetsPath();

    /// Opens a bundle file (the path as given, e.g. StreamingAssetsPath() + "/common.assetbundle").
    /// nullptr and one log line when it is missing or malformed.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& file);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<unsigned char> bytes, std::string name);
    /// Reads and checks the file on a worker thread; the request completes in a later frame.
    /// The routine runs on `host`: if the host goes first, the request never completes.
    static std::shared_ptr<BundleLoadRequest> LoadFromFileAsync(Component& host, const std::string& file);

    /// Checks a bundle image and lists its entries; false with `error` set when malformed.
    static bool ReadTable(const std::vector<unsigned char>& bytes, std::vector<Entry>& entries, uint64_t& payloadStart,
                          std::string& error);
    /// Builds a bundle image from (name, tag, bytes) entries (the packer and tests use it).
    static std::vector<unsigned char> Write(const std::vector<std::pair<Entry, std::vector<unsigned char>>>& entries);

    const std::string& Name() const { return name_; }
    const std::vector<Entry>& Entries() const { return entries_; }
    /// Names of the assets in the bundle, sidecars (*.meta) left out, in file order.
    std::vector<std::string> GetAllAssetNames() const;
    bool IsUnloaded() const { return unloaded_; }

    /// The asset of type T named `name` (its full path, or its last path part when that is
    /// unique in the bundle); null (and a log line) when there is none or it does not decode.
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view name) {
        return std::static_pointer_cast<T>(LoadAssetUntyped(name, typeid(T)));
    }
    /// Every asset a loader of T can read, in file order.
    template <class T>
    std::vector<std::shared_ptr<T>> LoadAllAssets() {
        std::vector<std::shared_ptr<T>> out;
        for (auto& p : LoadAllAssetsUntyped(typeid(T))) out.push_back(std::static_pointer_cast<T>(p));
        return out;
    }
    /// As LoadAsset, decoded in a later frame (a routine on `host`). A request whose bundle
    /// is unloaded or gone meanwhile completes empty; one whose host goes never completes.
    template <class T>
    std::shared_ptr<AssetLoadRequest<T>> LoadAssetAsync(Component& host, std::string name);
    /// As LoadAllAssets, one asset per frame (a routine on `host`).
    template <class T>
    std::shared_ptr<AssetLoadRequest<T>> LoadAllAssetsAsync(Component& host);

    std::shared_ptr<void> LoadAssetUntyped(std::string_view name, std::type_index type);
    std::vector<std::shared_ptr<void>> LoadAllAssetsUntyped(std::type_index type);
    /// Entry names a loader of `type` can read, in file order.
    std::vector<std::string> NamesFor(std::type_index type) const;

    /// Drops the bundle's data; further loads from it yield null. See the header comment
    /// for what becomes of the assets already loaded.
    void Unload(bool unloadAllLoadedObjects);

private:
    struct Named {
        std::string name; // asset name for the type
        size_t entry;     // index into entries_
        size_t rank;      // position of its extension in the loaders' preference
    };
    /// The entries a type's loaders read, built on first use (bundles never change).
    const std::vector<Named>& IndexFor(std::type_index type) const;
    const Named* Find(std::string_view name, std::type_index type) const;

    std::string name_;
    std::vector<unsigned char> data_;
    uint64_t payloadStart_ = 0;
    std::vector<Entry> entries_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> loaded_;
    mutable std::map<std::type_index, std::vector<Named>> byType_;
    bool unloaded_ = false;
};

namespace detail {
Routine LoadAssetsRoutine(std::weak_ptr<AssetBundle> bundle, std::vector<std::string> names, std::type_index type,
                          std::function<void(std::shared_ptr<void>)> add, std::function<void()> done);
}

template <class T>
std::shared_ptr<AssetLoadRequest<T>> AssetBundle::LoadAssetAsync(Component& host, std::string name) {
    auto req = std::make_shared<AssetLoadRequest<T>>();
    host.StartRoutine(detail::LoadAssetsRoutine(
        weak_from_this(), {std::move(name)}, typeid(T),
        [req](std::shared_ptr<void> a) { req->assets.push_back(std::static_pointer_cast<T>(a)); },
        [req] { req->isDone = true; }));
    return req;
}

template <class T>
std::shared_ptr<AssetLoadRequest<T>> AssetBundle::LoadAllAssetsAsync(Component& host) {
    auto req = std::make_shared<AssetLoadRequest<T>>();
    host.StartRoutine(detail::LoadAssetsRoutine(
        weak_from_this(), NamesFor(typeid(T)), typeid(T),
        [req](std::shared_ptr<void> a) { req->assets.push_back(std::static_pointer_cast<T>(a)); },
        [req] { req->isDone = true; }));
    return req;
}

} // namespace engine
