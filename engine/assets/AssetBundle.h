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
//
// Background loads read the file and decode the asset on the engine's worker thread
// (BackgroundWorker); the main thread only finds the entry before and takes the result
// after. The steps are open (PendingFile, PrepareAsset → Run → Finish) for callers that
// hand results back their own way; the Async forms below poll them from a routine.

#include "engine/assets/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"

#include <atomic>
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
    /// The bundle's bytes and table, shared read-only with decodes running off the main thread.
    struct Contents {
        std::vector<unsigned char> bytes;
        uint64_t payloadStart = 0;
        std::vector<Entry> entries;
    };

    /// The folder bundle files live in. Default ("" restores it): "StreamingAssets" inside
    /// the resources root.
    static void SetStreamingAssetsPath(std::string dir);
    static std::string StreamingAssetsPath();

    /// Opens a bundle file (the path as given, e.g. StreamingAssetsPath() + "/common.assetbundle").
    /// nullptr and one log line naming the file when it is missing or malformed.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& file);
    /// As LoadFromFile on any thread, without logging: nullptr with `error` set.
    static std::shared_ptr<AssetBundle> Open(const std::string& file, std::string& error);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<unsigned char> bytes, const std::string& name);
    /// Reads and checks the file on the worker thread; the request completes in a later frame.
    /// The routine runs on `host`: if the host goes first, the request never completes.
    static std::shared_ptr<BundleLoadRequest> LoadFromFileAsync(Component& host, const std::string& file);

    /// A bundle file opened off the main thread: Run once on any thread, then Finish on the
    /// main thread, which logs a refusal (one line naming the file) and gives the bundle.
    class PendingFile {
    public:
        explicit PendingFile(std::string file) : file_(std::move(file)) {}
        void Run();
        bool IsDone() const { return done_.load(std::memory_order_acquire); }
        std::shared_ptr<AssetBundle> Finish();

    private:
        std::string file_, error_;
        std::shared_ptr<AssetBundle> bundle_;
        std::atomic<bool> done_{false};
    };

    /// One asset decoded off the main thread: PrepareAsset finds its entry (main thread), Run
    /// decodes it (once, any thread), Finish (main thread) writes the log lines of the decode,
    /// caches the asset in the bundle and gives it: nullptr when there is none, it did not
    /// decode, or the bundle was unloaded or went meanwhile.
    class PendingAsset {
    public:
        explicit PendingAsset(std::type_index type) : type_(type) {}
        void Run();
        bool IsDone() const { return done_.load(std::memory_order_acquire); }
        std::shared_ptr<void> Finish();

    private:
        friend class AssetBundle;
        std::weak_ptr<AssetBundle> bundle_;
        std::string bundleName_;
        std::shared_ptr<const Contents> contents_; // null: nothing to decode
        std::type_index type_;
        size_t entry_ = 0;
        std::string assetName_;
        std::shared_ptr<void> asset_;
        std::vector<LogEntry> lines_;
        std::atomic<bool> done_{false};
    };

    /// Checks a bundle image and lists its entries; false with `error` set when malformed.
    static bool ReadTable(const std::vector<unsigned char>& bytes, std::vector<Entry>& entries, uint64_t& payloadStart,
                          std::string& error);
    /// Builds a bundle image from (name, tag, bytes) entries (the packer and tests use it).
    static std::vector<unsigned char> Write(const std::vector<std::pair<Entry, std::vector<unsigned char>>>& entries);

    const std::string& Name() const { return name_; }
    const std::vector<Entry>& Entries() const { return entries_; }
    /// Names of the assets in the bundle, sidecars (*.meta) left out, in file order.
    std::vector<std::string> GetAllAssetNames() const;
    bool IsUnloaded() const { return !contents_; }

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
    /// Whether LoadAsset would find an asset of that name and type (asked quietly).
    bool Contains(std::string_view name, std::type_index type) const;
    template <class T>
    bool Contains(std::string_view name) const {
        return Contains(name, typeid(T));
    }
    /// The load of an asset as LoadAsset finds it, ready to Run off the main thread. A missing
    /// asset, or a bundle already unloaded, is logged here and the load gives nullptr.
    std::shared_ptr<PendingAsset> PrepareAsset(std::string_view name, std::type_index type);

    /// As LoadAsset, decoded on the worker thread and taken in a later frame (a routine on
    /// `host`). A request whose bundle is unloaded or gone meanwhile completes empty; one
    /// whose host goes never completes.
    template <class T>
    std::shared_ptr<AssetLoadRequest<T>> LoadAssetAsync(Component& host, std::string name);
    /// As LoadAllAssets, one asset after the other on the worker thread (a routine on `host`).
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
    /// A bundle made from an image that passes the checks; nullptr with `error` set, no log.
    static std::shared_ptr<AssetBundle> FromBytes(std::vector<unsigned char> bytes, std::string name,
                                                  std::string& error);
    struct Named {
        std::string name; // asset name for the type
        size_t entry;     // index into entries_
        size_t rank;      // position of its extension in the loaders' preference
    };
    /// The entries a type's loaders read, built on first use (bundles never change).
    const std::vector<Named>& IndexFor(std::type_index type) const;
    const Named* Find(std::string_view name, std::type_index type) const;

    std::string name_;
    std::shared_ptr<const Contents> contents_; // null once unloaded
    std::vector<Entry> entries_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> loaded_;
    mutable std::map<std::type_index, std::vector<Named>> byType_;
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
