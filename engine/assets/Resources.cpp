#include "engine/assets/Resources.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

// One type may have several loaders. Their order in the store, then the order of their extensions,
// decides which file FileOf finds first.
struct Loader {
    std::type_index type;
    std::vector<std::string> extensions;
    std::function<std::shared_ptr<void>(const AssetSource&)> load;
    AssetBytes bytes = AssetBytes::Read;
};

// `make` builds an empty asset for a path, and `fill` later moves the real asset into that same
// object, so pointers already handed out stay valid.
struct StandInKind {
    std::type_index type;
    std::function<std::shared_ptr<void>(const std::string&)> make;
    std::function<void(void*, std::shared_ptr<void>)> fill;
};

/// A stand-in handed out for a file on its way.
struct StandIn {
    std::type_index type;
    std::string path;
    std::string file;
    std::shared_ptr<void> asset;
};

struct Store {
    // Recursive because the public methods call each other while holding it: LoadUntyped calls
    // FileOf, and ListPaths calls MatchExtension.
    std::recursive_mutex mutex;
    std::string root;
    bool rootSet = false;
    std::vector<Loader> loaders;
    std::vector<StandInKind> standInKinds;
    // Names include the extension and must equal path plus extension exactly, because
    // ExpectedFileLocked looks them up that way.
    std::set<std::string> expected; // files on their way, relative to the root
    std::vector<StandIn> standIns;
    // The type is part of the key since one path can be loaded as several types: a ".json" file
    // can be both a TextAsset and an ObjectTemplate.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    // Assets held without a path; UnloadUnused lets go of them once this list is the only holder.
    std::vector<std::shared_ptr<void>> kept;
    uint64_t generation = 0; // moves on when the root or the whole cache changes (preloads check it)
    Store();
};

// Built on first use, because loaders are registered from static initialisers in other source
// files, whose order is not fixed.
Store& TheStore() {
    static Store s;
    return s;
}

std::string Lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes of 0x80 and up would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The error_code overload turns a missing or unreadable path into false instead of an exception.
// IsRegularFile does the same.
bool IsDir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

std::string ExeDir() {
    // SDL allocates this string and the caller must free it, so it is copied first.
    if (char* base = SDL_GetBasePath()) {
        std::string dir = base;
        SDL_free(base);
        return dir;
    }
    // Without an SDL base path, the Linux link to the running executable is tried. An empty result
    // makes DefaultRoot skip both places beside the executable.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string() + "/";
}

// Where an installed game keeps its data: relative to the executable (so an installed tree
// may move), and the folder it was installed to. The build sets both from its install layout.
#ifndef FACEFALL_DATA_FROM_BIN
#define FACEFALL_DATA_FROM_BIN "../share/facefall"
#endif
#ifndef FACEFALL_INSTALL_DATA_DIR
#define FACEFALL_INSTALL_DATA_DIR ""
#endif

/// The asset folder beside the executable (a build folder), else the installed one found
/// from the executable, else the one in the install data folder, else "assets".
std::string DefaultRoot() {
    const fs::path exe = ExeDir();
    if (!exe.empty()) {
        if (IsDir(exe / "assets")) return (exe / "assets").string();
        const fs::path installed = exe / FACEFALL_DATA_FROM_BIN / "assets";
        if (IsDir(installed)) return installed.lexically_normal().string();
    }
    const fs::path data = fs::path(FACEFALL_INSTALL_DATA_DIR) / "assets";
    if (!data.parent_path().empty() && IsDir(data)) return data.string();
    return "assets";
}

/// Whether `file` (already joined to the root) really lies inside the root, following links.
bool InsideRoot(const fs::path& file, const std::string& root) {
    std::error_code ec;
    const fs::path r = fs::weakly_canonical(root, ec);
    if (ec) return false;
    const fs::path f = fs::weakly_canonical(file, ec);
    if (ec) return false;
    // Compares whole path components, not characters, so with root "/data/assets" the file
    // "/data/assets2/a.txt" is refused: "assets2" differs from "assets" before the root's
    // components run out.
    auto [ri, fi] = std::mismatch(r.begin(), r.end(), f.begin(), f.end());
    return ri == r.end();
}

bool IsRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

/// The file at `rel` under the root with its size; nullopt when unsafe, missing, outside
/// the root or too big.
std::optional<std::pair<fs::path, uintmax_t>> CheckedFile(const std::string& root, const std::string& rel,
                                                          bool logMissing) {
    // IsSafePath accepts the empty string, which stands for the root folder itself, so a file path
    // has to rule it out separately.
    if (!Resources::IsSafePath(rel) || rel.empty()) {
        Log::Error("resources: refused unsafe path \"" + rel + "\"");
        return std::nullopt;
    }
    fs::path full = fs::path(root) / rel;
    if (!IsRegularFile(full)) {
        if (logMissing) Log::Debug("resources: no file \"" + rel + "\"");
        return std::nullopt;
    }
    // Comes after the existence check, so a plain missing file gives at most a debug line.
    // IsSafePath judges only the text; this step catches links that lead elsewhere.
    if (!InsideRoot(full, root)) {
        Log::Error("resources: refused \"" + rel + "\": it leads out of the asset folder");
        return std::nullopt;
    }
    std::error_code ec;
    // The limit is checked before ReadRelative allocates a buffer of this size.
    const auto size = fs::file_size(full, ec);
    if (ec || size > Resources::MAX_FILE_BYTES) {
        Log::Error("resources: refused \"" + rel +
                   "\": " + (ec ? std::string("size unknown") : std::to_string(size) + " bytes is over the limit"));
        return std::nullopt;
    }
    return std::make_pair(std::move(full), size);
}

/// Reads a file relative to the root; nullopt when unsafe, missing, unreadable or too big.
std::optional<std::vector<unsigned char>> ReadRelative(const std::string& root, const std::string& rel,
                                                       bool logMissing) {
    const auto checked = CheckedFile(root, rel, logMissing);
    if (!checked) return std::nullopt;
    const auto& [full, size] = *checked;
    std::ifstream in(full, std::ios::binary);
    std::vector<unsigned char> bytes(size);
    // An empty file skips the read and yields an empty vector, which is a success and not nullopt.
    // A file that shrank since its size was taken fails here, as the read comes up short.
    if (size && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
        Log::Error("resources: could not read \"" + rel + "\"");
        return std::nullopt;
    }
    return bytes;
}

std::shared_ptr<TextAsset> LoadText(const AssetSource& s) {
    auto t = std::make_shared<TextAsset>();
    t->path = s.path;
    // The bytes are copied as they are, with no change of encoding or line ends.
    t->text.assign(s.bytes.begin(), s.bytes.end());
    return t;
}

Store::Store() {
    // The text loader is pushed directly: going through RegisterUntyped would enter TheStore()
    // again while its static is still being constructed.
    loaders.push_back({typeid(TextAsset), {".txt", ".csv", ".json"}, [](const AssetSource& s) -> std::shared_ptr<void> {
                           return LoadText(s);
                       }});
}

/// The registered extension of `type` that `file` ends with (the longest), else its last one.
std::string ExtensionOf(const std::string& file, std::type_index type) {
    // The longest match matters for double extensions. With ".json" and ".atlas.json" both
    // registered for the type, "ui.atlas.json" gives ".atlas.json".
    std::string ext = Resources::MatchExtension(file, type);
    return ext.empty() ? Lower(fs::path(file).extension().string()) : ext;
}

// The caller must hold the store's mutex. The default folder is searched for once, at the first
// need, unless SetRoot came earlier.
std::string RootLocked(Store& s) {
    if (!s.rootSet) {
        s.root = DefaultRoot();
        s.rootSet = true;
    }
    return s.root;
}

} // namespace

void Resources::SetRoot(std::string dir) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // The cache survives when the same folder is set again, but the generation moves on every
    // call, so a preload under way discards its result.
    if (dir != s.root) s.cache.clear();
    ++s.generation;
    s.root = std::move(dir);
    s.rootSet = true;
}

std::string Resources::Root() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return RootLocked(s);
}

bool Resources::IsSafePath(std::string_view path) {
    if (path.empty()) return true;
    if (path.front() == '/' || path.front() == '~') return false;
    // Bytes of 0x80 and up, as in UTF-8 names, must pass. Without the cast they would be negative
    // where char is signed, and count as control characters.
    for (char c : path)
        if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    size_t start = 0;
    // Only a whole component equal to ".." is refused: "a/../b" fails while "a..b/c" passes. For
    // "a/" the last round starts at 2, the length, and sees an empty component, which is allowed.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        // Without this, npos + 1 would wrap to 0 and the loop would start over.
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string Resources::MatchExtension(std::string_view file, std::type_index type) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    // The file name is lowered to match the extensions, which RegisterUntyped stores in lower
    // case. A name that is nothing but the extension does not match.
    const std::string lower = Lower(std::string(file));
    std::string best;
    for (auto& l : s.loaders) {
        if (l.type != type) continue;
        for (auto& ext : l.extensions)
            if (ext.size() > best.size() && lower.size() > ext.size() && lower.ends_with(ext)) best = ext;
    }
    return best;
}

std::string Resources::FileOf(std::string_view path, std::type_index type) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    if (path.empty() || !IsSafePath(path)) return {};
    const std::string root = RootLocked(s);
    // The first existing file wins. For a TextAsset "a" with both "a.txt" and "a.csv" on disk,
    // ".txt" comes first in the loader's list, so "a.txt" is returned.
    for (auto& l : s.loaders) {
        if (l.type != type) continue;
        for (auto& ext : l.extensions) {
            std::string rel = std::string(path) + ext;
            if (IsRegularFile(fs::path(root) / rel)) return rel;
        }
    }
    return {};
}

namespace {
/// The loader registered for this type and extension; nullptr when there is none.
const Loader* LoaderFor(Store& s, std::type_index type, const std::string& extension) {
    // The pointer goes into the loaders vector, so it holds only while the mutex is held: a
    // registration may move the elements.
    for (auto& l : s.loaders)
        if (l.type == type && std::find(l.extensions.begin(), l.extensions.end(), extension) != l.extensions.end())
            return &l;
    return nullptr;
}
} // namespace

std::shared_ptr<void> Resources::Decode(std::type_index type, const AssetSource& source) {
    std::function<std::shared_ptr<void>(const AssetSource&)> load;
    {
        Store& s = TheStore();
        std::lock_guard lock(s.mutex);
        // The function is copied so that it can run after this lock is released, whatever happens
        // to the loaders vector meanwhile.
        if (const Loader* l = LoaderFor(s, type, source.extension)) load = l->load;
    }
    if (!load) {
        Log::Error("resources: no loader for \"" + source.file + "\" as the type asked for");
        return nullptr;
    }
    return load(source);
}

namespace {
/// What a loader gets for a path's file: its bytes, or the checked file for OnDisk loaders.
/// Needs no lock (preloads run it on other threads).
std::optional<AssetSource> SourceFor(const std::string& root, const std::string& path, const std::string& file,
                                     const std::string& extension, AssetBytes bytes) {
    AssetSource src;
    src.path = path;
    src.file = file;
    src.extension = extension;
    if (bytes == AssetBytes::OnDisk) {
        auto checked = CheckedFile(root, file, true);
        if (!checked) return std::nullopt;
        src.diskFile = checked->first.string();
    } else {
        auto read = ReadRelative(root, file, true);
        if (!read) return std::nullopt;
        src.bytes = std::move(*read);
    }
    // Lets a loader fetch companion files, with the same path and size checks. Missing ones are
    // not logged, so it may probe for optional files.
    src.read = [root](const std::string& rel) { return ReadRelative(root, rel, false); };
    // Captures copies of all arguments, so it can run long after this call and build a fresh
    // source from the file as it is then.
    src.reread = [=] { return SourceFor(root, path, file, extension, bytes); };
    return src;
}
} // namespace

namespace {
/// The expected file a load of this path and type waits for, in the loader's order; "" when none.
std::string ExpectedFileLocked(Store& s, const std::string& path, std::type_index type) {
    for (auto& l : s.loaders) {
        if (l.type != type) continue;
        for (auto& ext : l.extensions)
            if (s.expected.count(path + ext)) return path + ext;
    }
    return {};
}

/// A new stand-in, cached, for a path whose file is on its way; nullptr when the file is not
/// expected or the type has none.
std::shared_ptr<void> StandInLocked(Store& s, const std::string& path, std::type_index type) {
    const std::string file = ExpectedFileLocked(s, path, type);
    if (file.empty()) return nullptr;
    // Types without a registered kind get nullptr here; LoadUntyped then returns nullptr quietly
    // while the file is expected.
    auto kind = std::find_if(s.standInKinds.begin(), s.standInKinds.end(), [&](auto& k) { return k.type == type; });
    if (kind == s.standInKinds.end()) return nullptr;
    std::shared_ptr<void> asset = kind->make(path);
    if (!asset) return nullptr;
    s.cache[{type, path}] = asset;
    s.standIns.push_back({type, path, file, asset});
    return asset;
}
} // namespace

std::shared_ptr<void> Resources::LoadUntyped(std::string_view path, std::type_index type) {
    Store& s = TheStore();
    // Held to the end, through reading and decoding, so other threads that need the store wait.
    // PreloadUntyped exists to avoid that wait.
    std::unique_lock lock(s.mutex);
    std::string p(path);
    if (p.empty() || !IsSafePath(p)) {
        Log::Error("resources: refused path \"" + p + "\" (it must be relative and stay inside the asset folder)");
        return nullptr;
    }
    if (auto it = s.cache.find({type, p}); it != s.cache.end()) return it->second;
    const std::string root = RootLocked(s);
    std::string file = FileOf(p, type);
    if (file.empty() && !s.expected.empty()) {
        if (std::shared_ptr<void> standIn = StandInLocked(s, p, type)) return standIn;
        if (!ExpectedFileLocked(s, p, type).empty()) return nullptr; // on its way: not a miss
    }
    if (file.empty()) {
        bool anyLoader = std::any_of(s.loaders.begin(), s.loaders.end(), [&](auto& l) { return l.type == type; });
        // A missing asset is the caller's to report (most say nothing); the store only notes it.
        if (anyLoader)
            Log::Debug("resources: nothing at \"" + p + "\"");
        else
            Log::Warning("resources: no loader for the type of \"" + p + "\"");
        return nullptr;
    }
    const std::string extension = ExtensionOf(file, type);
    // May differ from the loader whose extension FileOf matched, as ExtensionOf prefers the
    // longest one. Its `bytes` decides whether the file is read here or only checked and named.
    const Loader* loader = LoaderFor(s, type, extension);
    auto src = SourceFor(root, p, file, extension, loader ? loader->bytes : AssetBytes::Read);
    // Failures are not cached, here or after Decode, so the next load of the path tries again.
    if (!src) return nullptr;
    // Loaders may load other assets (nested templates, atlas images): the lock is recursive.
    std::shared_ptr<void> asset = Decode(type, *src);
    if (!asset) return nullptr;
    s.cache[{type, p}] = asset;
    return asset;
}

bool Resources::PreloadUntyped(std::string_view path, std::type_index type) {
    Store& s = TheStore();
    std::string p(path), root, file, extension;
    std::function<std::shared_ptr<void>(const AssetSource&)> load;
    AssetBytes bytes = AssetBytes::Read;
    uint64_t generation = 0;
    {
        std::lock_guard lock(s.mutex);
        if (p.empty() || !IsSafePath(p)) return false;
        if (s.cache.count({type, p})) return true;
        root = RootLocked(s);
        file = FileOf(p, type);
        if (file.empty()) return false;
        extension = ExtensionOf(file, type);
        const Loader* loader = LoaderFor(s, type, extension);
        if (!loader) return false;
        load = loader->load;
        bytes = loader->bytes;
        generation = s.generation;
    }
    std::shared_ptr<void> asset;
    {
        Log::Hold hold; // this thread's lines; a Load on the main thread says them instead
        if (auto src = SourceFor(root, p, file, extension, bytes)) asset = load(*src);
        // Any held line discards the asset, even one that decoded, so that the later Load does the
        // work again and its messages appear.
        if (!hold.Take().empty()) asset = nullptr;
    }
    if (!asset) return false;
    std::lock_guard lock(s.mutex);
    // The root or the cache changed while decoding, so the asset may come from the old folder and
    // must not enter the cache.
    if (s.generation != generation) return false;
    s.cache.emplace(std::make_pair(type, p), std::move(asset)); // a Load meanwhile keeps its own
    return true;
}

// Assets come in the sorted order of ListPaths; those that fail to load are left out.
std::vector<std::shared_ptr<void>> Resources::LoadAllUntyped(std::string_view folder, std::type_index type) {
    std::vector<std::shared_ptr<void>> out;
    for (auto& p : ListPaths(folder, type))
        if (auto a = LoadUntyped(p, type)) out.push_back(std::move(a));
    return out;
}

std::vector<std::string> Resources::ListPaths(std::string_view folder, std::type_index type) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    // A set, because files that differ only by extension share a path: "a.txt" and "a.csv" list
    // "a" once. It also sorts the result.
    std::set<std::string> paths;
    std::string f(folder);
    while (!f.empty() && f.back() == '/') f.pop_back();
    if (!IsSafePath(f)) {
        Log::Error("resources: refused folder \"" + f + "\"");
        return {};
    }
    const fs::path root = RootLocked(s);
    const fs::path dir = f.empty() ? root : root / f;
    std::error_code ec;
    if (!IsDir(dir)) return {};
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        // Sidecar files would otherwise be listed as ".json" assets. The size test lets through a
        // file named just ".meta.json", which is 10 characters long.
        if (name.size() > 10 && Lower(name).ends_with(".meta.json")) continue;
        const std::string ext = MatchExtension(name, type);
        // Extensions are stored in lower case and FileOf appends them as they are, so "A.TXT" is
        // left out: "A" would look for "A.txt".
        if (ext.empty() || !name.ends_with(ext)) continue; // the store looks files up by exact name
        std::string rel = it->path().lexically_relative(root).generic_string();
        // Drops the extension to give the path that loads take: "Texts/en.csv" loses 4 characters
        // and becomes "Texts/en".
        rel.resize(rel.size() - ext.size());
        paths.insert(rel);
    }
    return {paths.begin(), paths.end()};
}

// Drops the path for every type. Holders keep their asset, and the next load makes a new one. The
// kept list is untouched, unlike in UnloadAsset.
void Resources::Unload(std::string_view path) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.cache, [&](auto& e) { return e.first.second == path; });
}

void Resources::UnloadAsset(const std::shared_ptr<void>& asset) {
    if (!asset) return;
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.cache, [&](auto& e) { return e.second == asset; });
    std::erase_if(s.kept, [&](auto& a) { return a == asset; });
}

void Resources::UnloadUnused() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    // Dropping an asset may release others it held (a template its nested templates): repeat.
    for (bool dropped = true; dropped;) {
        dropped = false;
        dropped |= std::erase_if(s.kept, [](const std::shared_ptr<void>& a) { return a.use_count() == 1; }) > 0;
        for (auto it = s.cache.begin(); it != s.cache.end();) {
            if (it->second.use_count() == 1) {
                it = s.cache.erase(it);
                dropped = true;
            } else {
                ++it;
            }
        }
    }
}

void Resources::ClearCache() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    // Keeps a preload that started before this call from putting its asset into the emptied cache.
    ++s.generation;
    s.cache.clear();
    s.kept.clear();
    s.expected.clear();
    s.standIns.clear();
}

void Resources::KeepUntilUnused(std::shared_ptr<void> asset) {
    if (!asset) return;
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.kept.push_back(std::move(asset));
}

size_t Resources::CachedCount() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.cache.size() + s.kept.size();
}

void Resources::ExpectFiles(std::vector<std::string> files) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    // Unsafe and empty names are dropped without a message.
    for (std::string& f : files)
        if (IsSafePath(f) && !f.empty()) s.expected.insert(std::move(f));
}

bool Resources::Expected(std::string_view file) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.expected.count(std::string(file)) > 0;
}

size_t Resources::FilesArrived(const std::vector<std::string>& files) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    for (const std::string& f : files) s.expected.erase(f);
    std::vector<StandIn> arrived;
    std::erase_if(s.standIns, [&](StandIn& in) {
        if (std::find(files.begin(), files.end(), in.file) == files.end()) return false;
        arrived.push_back(std::move(in));
        return true;
    });
    for (StandIn& in : arrived) {
        auto kind =
            std::find_if(s.standInKinds.begin(), s.standInKinds.end(), [&](auto& k) { return k.type == in.type; });
        s.cache.erase({in.type, in.path});
        std::shared_ptr<void> loaded = LoadUntyped(in.path, in.type);
        // Runs even when the load failed, with a null pointer, so `fill` has to handle that.
        kind->fill(in.asset.get(), std::move(loaded));
        // Everyone holds the stand-in: it stays the asset of its path.
        s.cache[{in.type, in.path}] = std::move(in.asset);
    }
    return arrived.size();
}

void Resources::RegisterStandInUntyped(std::type_index type,
                                       std::function<std::shared_ptr<void>(const std::string&)> make,
                                       std::function<void(void*, std::shared_ptr<void>)> fill) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.standInKinds.push_back({type, std::move(make), std::move(fill)});
}

void Resources::RegisterUntyped(std::type_index type, std::vector<std::string> extensions,
                                std::function<std::shared_ptr<void>(const AssetSource&)> load, AssetBytes bytes) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    // MatchExtension compares against lowered file names, so an extension kept in upper case would
    // never match.
    for (auto& e : extensions) e = Lower(e);
    s.loaders.push_back({type, std::move(extensions), std::move(load), bytes});
}

std::vector<Resources::LoaderInfo> Resources::Loaders() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::vector<LoaderInfo> out;
    // Copies, so the caller can use the list without the lock.
    for (auto& l : s.loaders) out.push_back({l.type, l.extensions});
    return out;
}

} // namespace engine
