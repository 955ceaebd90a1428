#pragma once
// The resources store: assets loaded by path (relative to the asset root, no extension)
// and type, cached for the run.
//
//   std::shared_ptr<Sprite> s = Resources::Load<Sprite>("Images/Emojis/emoji_3");
//
// Each asset type registers a loader with the file extensions it reads (in order of
// preference). A path that is absolute or climbs out of the root is refused with a log
// line; a missing or malformed file yields nullptr and one log line naming the path.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

/// What a loader gets: the bytes of the file found for a path, and a way to read files
/// beside it (sidecars such as "emoji_1.svg.meta.json").
struct AssetSource {
    std::string path;      // resources path as asked, e.g. "Images/Emojis/emoji_1"
    std::string file;      // file read, relative to the root, e.g. "Images/Emojis/emoji_1.svg"
    std::string extension; // of `file`, with the dot, lower case: ".svg"
    /// The file's bytes; empty when a loader registered with AssetBytes::OnDisk gets a file
    /// of the asset folder (it opens `diskFile` then).
    std::vector<unsigned char> bytes;
    /// The file on disk, checked to lie inside the asset folder, for OnDisk loaders; empty
    /// when the bytes came from elsewhere (an asset bundle) or the loader reads them.
    std::string diskFile;
    /// Reads another file relative to the root (safety rules apply); nullopt if missing.
    std::function<std::optional<std::vector<unsigned char>>(const std::string& file)> read;
    /// The same source read again from the asset folder, for loaders that let go of what they
    /// decoded and may need it back (a picture's pixels); nullopt when the file is gone. Empty
    /// when the bytes came from elsewhere (an asset bundle).
    std::function<std::optional<AssetSource>()> reread;
};

/// How the store hands a file of the asset folder to a loader: its bytes, or only its checked
/// path, for assets read piece by piece as they are used (a CJK font of 20 MB, of which a
/// game draws a few hundred glyphs). Bytes from bundles are always handed over as bytes.
enum class AssetBytes { Read, OnDisk };

/// Plain text or bytes ("TextAsset"): CSV tables, translations, JSON data.
struct TextAsset {
    std::string path;
    std::string text;
};

class Resources {
public:
    /// The folder assets are read from. Default: "assets" next to the executable, else the
    /// installed data folder (<exe>/../share/facefall/assets), else "assets" in the working
    /// folder. Changing it empties the cache.
    static void SetRoot(std::string dir);
    static std::string Root();

    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadUntyped(path, typeid(T)));
    }
    /// Loads every asset of type T in a folder (recursively), in path order.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& p : LoadAllUntyped(folder, typeid(T))) out.push_back(std::static_pointer_cast<T>(p));
        return out;
    }
    static std::shared_ptr<void> LoadUntyped(std::string_view path, std::type_index type);
    /// Loads an asset into the cache from any thread, reading and decoding it outside the
    /// store's lock, so that a later Load finds it without decoding inside a frame (the game
    /// preloads its sounds and first faces on the background worker). Nothing is cached when
    /// the asset is missing, fails, or logs anything (a Load then decodes it again and says so
    /// on the main thread), or when the root or the cache changed meanwhile. A Load of the same
    /// path in the meantime decodes it itself. For types whose loaders use nothing but their
    /// source (pictures, sounds). True when the asset is in the cache afterwards.
    template <class T>
    static bool Preload(std::string_view path) {
        return PreloadUntyped(path, typeid(T));
    }
    static bool PreloadUntyped(std::string_view path, std::type_index type);
    static std::vector<std::shared_ptr<void>> LoadAllUntyped(std::string_view folder, std::type_index type);

    /// Resource paths (no extension) of every file in a folder, recursively, that a loader
    /// of this type reads; sorted; sidecars (*.meta.json) left out.
    static std::vector<std::string> ListPaths(std::string_view folder, std::type_index type);
    /// The file (relative to the root, with extension) that a load of this path and type
    /// would read; "" when there is none.
    static std::string FileOf(std::string_view path, std::type_index type);
    /// The longest extension registered for `type` that the file name ends with (compound
    /// ones such as ".mat.json" included), lower case; "" when none fits.
    static std::string MatchExtension(std::string_view file, std::type_index type);
    /// Runs the registered loader of `type` for source.extension on bytes from elsewhere
    /// (asset bundles). Not cached. nullptr (and a log line) when no loader fits.
    static std::shared_ptr<void> Decode(std::type_index type, const AssetSource& source);

    /// Largest file the store reads; loaders apply their own limits to decoded sizes.
    static constexpr size_t MAX_FILE_BYTES = 64u << 20;

    /// Drops one path (every type) from the cache.
    static void Unload(std::string_view path);
    /// Drops a loaded asset from the cache (and from what unloaded bundles left behind);
    /// it goes once its last holder lets go.
    static void UnloadAsset(const std::shared_ptr<void>& asset);
    /// Drops every cached asset nobody else holds.
    static void UnloadUnused();
    /// Keeps an asset that is not in the cache (one loaded from an unloaded bundle) alive
    /// until UnloadUnused finds nobody else holds it.
    static void KeepUntilUnused(std::shared_ptr<void> asset);
    /// Drops the whole cache, and forgets the files on their way (tests).
    static void ClearCache();
    /// Number of assets the store holds, cached or kept (tests).
    static size_t CachedCount();

    /// Relative, no "..", no drive or root: safe to join to the root.
    static bool IsSafePath(std::string_view path);

    /// Registers the loader of type T for files with these extensions (".png", ".svg").
    template <class T>
    static void RegisterLoader(std::vector<std::string> extensions,
                               std::function<std::shared_ptr<T>(const AssetSource&)> load,
                               AssetBytes bytes = AssetBytes::Read) {
        std::function<std::shared_ptr<void>(const AssetSource&)> untyped =
            [load = std::move(load)](const AssetSource& s) -> std::shared_ptr<void> { return load(s); };
        RegisterUntyped(typeid(T), std::move(extensions), std::move(untyped), bytes);
    }
    static void RegisterUntyped(std::type_index type, std::vector<std::string> extensions,
                                std::function<std::shared_ptr<void>(const AssetSource&)> load,
                                AssetBytes bytes = AssetBytes::Read);
    /// Files (relative to the root, with extension) that are not in the asset folder yet but on
    /// their way: the browser fetches its sounds after the first frame. A Load whose file is one
    /// of them gets the type's stand-in (RegisterStandIn), the same one until the file arrives,
    /// and logs nothing; a type without a stand-in gets nullptr. Preloads skip them.
    static void ExpectFiles(std::vector<std::string> files);
    /// Those files are in the folder now: each stand-in handed out for one is filled in from
    /// it (a file that fails to load leaves the stand-in filled with nothing) and stays the
    /// cached asset. Call it between frames, on the thread that uses the assets. Returns how
    /// many stand-ins were filled.
    static size_t FilesArrived(const std::vector<std::string>& files);
    /// Whether `file` (relative to the root) was expected and has not arrived.
    static bool Expected(std::string_view file);

    /// How type T stands in for an asset whose file is on its way: `make` gives the stand-in
    /// for a resources path, `fill` gives it what the file held once it arrived (nullptr when
    /// that failed to load).
    template <class T>
    static void RegisterStandIn(std::function<std::shared_ptr<T>(const std::string& path)> make,
                                std::function<void(T& standIn, std::shared_ptr<T> arrived)> fill) {
        RegisterStandInUntyped(
            typeid(T),
            [make = std::move(make)](const std::string& path) -> std::shared_ptr<void> { return make(path); },
            [fill = std::move(fill)](void* standIn, std::shared_ptr<void> arrived) {
                fill(*static_cast<T*>(standIn), std::static_pointer_cast<T>(std::move(arrived)));
            });
    }
    static void RegisterStandInUntyped(std::type_index type,
                                       std::function<std::shared_ptr<void>(const std::string&)> make,
                                       std::function<void(void*, std::shared_ptr<void>)> fill);

    /// Every registered (type, extension) pair, for tools that walk the asset folder.
    struct LoaderInfo {
        std::type_index type;
        std::vector<std::string> extensions;
    };
    static std::vector<LoaderInfo> Loaders();
};

} // namespace engine
