/*
 * Turns packed bundle images into loaded assets and builds such images. An image passes ReadTable
 * before a bundle exists, and its bytes then sit in one shared read-only Contents that the bundle
 * and its running decodes hold together. A load takes three steps, PrepareAsset, Run and Finish.
 * The direct loads do them in place, while the routines post Run to the worker and poll IsDone
 * once a frame. The cache, the per-type index and the bundle's own state carry no lock, so only
 * Run may leave the main thread.
 */
#include "engine/assets/AssetBundle.h"

#include "engine/core/BackgroundWorker.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Guards the two variables below, which must change together.
std::mutex gPathMutex;
std::string gStreamingPath;
bool gStreamingSet = false;

// A little-endian cursor whose failure sticks: after one short read each later read gives 0 or an
// empty string, so a caller may read several fields and test ok once. pos never passes b.size().
struct Reader {
    const std::vector<unsigned char>& b;
    size_t pos = 0;
    bool ok = true;
    bool Need(size_t n) {
        // Compares with what is left instead of adding n to pos, because a huge n from the file
        // could wrap that sum and pass.
        if (!ok || n > b.size() - pos) ok = false;
        return ok;
    }
    uint64_t Uint(int bytes) {
        if (!Need(size_t(bytes))) return 0;
        uint64_t v = 0;
        // The bytes 01 02 00 00 give 1 + (2 << 8) = 513. Each byte is widened before the shift,
        // since a u64 field shifts by up to 56 bits, more than an int holds.
        for (int i = 0; i < bytes; ++i) v |= uint64_t(b[pos + size_t(i)]) << (8 * i);
        pos += size_t(bytes);
        return v;
    }
    std::string Str(size_t n) {
        if (!Need(n)) return {};
        std::string s(reinterpret_cast<const char*>(b.data() + pos), n);
        pos += n;
        return s;
    }
};

// The inverse of Reader::Uint: 513 in 4 bytes becomes 01 02 00 00. v must fit in that many bytes,
// as higher bits are not written.
void PutUint(std::vector<unsigned char>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

std::string FullName(const AssetBundle::Entry& e) { return e.name + e.tag; }

// Tested on the joined name because the tag holds just the last extension: "a.png.meta" with tag
// ".json" is a sidecar.
bool IsSidecar(const AssetBundle::Entry& e) { return FullName(e).ends_with(".meta.json"); }

std::string LastPart(std::string_view name) {
    auto slash = name.rfind('/');
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

/// The asset name of an entry when read as `type` (its file name less the type's extension),
/// or "" when no loader of the type reads it.
std::string NameAs(const AssetBundle::Entry& e, std::type_index type) {
    if (IsSidecar(e)) return {};
    const std::string full = FullName(e);
    const std::string ext = Resources::MatchExtension(full, type);
    return ext.empty() ? std::string() : full.substr(0, full.size() - ext.size());
}

/// The entry's name less the longest extension any loader knows.
std::string DisplayName(const AssetBundle::Entry& e) {
    // An entry that no loader reads keeps its stored name. A longer extension leaves a shorter
    // name: "a.mat" with tag ".json" becomes "a" once a loader knows ".mat.json".
    std::string best = e.name;
    for (auto& l : Resources::Loaders()) {
        std::string n = NameAs(e, l.type);
        if (!n.empty() && n.size() < best.size()) best = n;
    }
    return best;
}

std::optional<std::vector<unsigned char>> ReadFile(const std::string& file, std::string& error) {
    // The error_code overloads report failure through ec instead of throwing, so a bad path ends
    // as an error text.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = "no such file";
        return std::nullopt;
    }
    const auto size = fs::file_size(file, ec);
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (ec || size > AssetBundle::MAX_FILE_BYTES) {
        error = ec ? "size unknown" : "file of " + std::to_string(size) + " bytes is over the limit";
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(size);
    std::ifstream in(file, std::ios::binary);
    // An empty file skips the read and returns no bytes; ReadTable then refuses it for its magic.
    if (size && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
        error = "could not read it";
        return std::nullopt;
    }
    return bytes;
}

/// The bytes of one entry.
std::vector<unsigned char> EntryBytes(const AssetBundle::Contents& c, const AssetBundle::Entry& e) {
    // Offsets count from the payload, not the file: with payloadStart 60, offset 10 and size 5
    // this copies bytes 70 to 74. The range needs no check here because ReadTable refused entries
    // that reach outside the payload.
    const auto start = c.bytes.begin() + std::ptrdiff_t(c.payloadStart + e.offset);
    return std::vector<unsigned char>(start, start + std::ptrdiff_t(e.size));
}

BackgroundWorker& Worker() { return Engine::Current()->GetModule<BackgroundWorker>(); }

} // namespace

void AssetBundle::SetStreamingAssetsPath(std::string dir) {
    std::lock_guard lock(gPathMutex);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // Must come before the move below, which may leave dir empty.
    gStreamingSet = !dir.empty();
    gStreamingPath = std::move(dir);
}

std::string AssetBundle::StreamingAssetsPath() {
    {
        // The lock covers only the copy of the path, so Resources::Root() is called without it
        // held.
        std::lock_guard lock(gPathMutex);
        if (gStreamingSet) return gStreamingPath;
    }
    return (fs::path(Resources::Root()) / "StreamingAssets").string();
}

// entries is replaced only on success, so a refused image leaves the caller's list as it was.
// payloadStart may already be written when the last check fails, so use it only after true.
bool AssetBundle::ReadTable(const std::vector<unsigned char>& bytes, std::vector<Entry>& entries,
                            uint64_t& payloadStart, std::string& error) {
    Reader r{bytes};
    // The size test comes first so that memcmp stays inside the buffer, and it also makes the jump
    // past the magic valid for Reader.
    if (bytes.size() < sizeof(MAGIC) || std::memcmp(bytes.data(), MAGIC, sizeof(MAGIC)) != 0) {
        error = "not an asset bundle (bad magic)";
        return false;
    }
    r.pos = sizeof(MAGIC);
    const uint64_t version = r.Uint(4);
    const uint64_t count = r.Uint(4);
    const uint64_t payloadSize = r.Uint(8);
    if (!r.ok) {
        error = "truncated header";
        return false;
    }
    if (version != VERSION) {
        error = "version " + std::to_string(version) + " is not supported (expected " + std::to_string(VERSION) + ")";
        return false;
    }
    if (count > MAX_ENTRIES) {
        error = std::to_string(count) + " entries is over the limit";
        return false;
    }
    std::vector<Entry> out;
    std::set<std::pair<std::string, std::string>> seen;
    for (uint64_t i = 0; i < count; ++i) {
        Entry e;
        const uint64_t nameLen = r.Uint(2);
        // A table that ends here also reports a bad name length, since a failed read gives 0.
        if (nameLen == 0 || nameLen > MAX_NAME) {
            error = "entry " + std::to_string(i) + ": bad name length";
            return false;
        }
        e.name = r.Str(nameLen);
        const uint64_t tagLen = r.Uint(2);
        // A failed read is let through to the truncation check below, which names the cause
        // better. The minimum of 2 is a dot and one character, and it is what makes e.tag[0] valid
        // further down.
        if (r.ok && (tagLen < 2 || tagLen > MAX_TAG)) {
            error = "entry " + std::to_string(i) + ": bad type tag length";
            return false;
        }
        e.tag = r.Str(tagLen);
        e.offset = r.Uint(8);
        e.size = r.Uint(8);
        if (!r.ok) {
            error = "truncated entry table";
            return false;
        }
        if (!Resources::IsSafePath(e.name) || e.tag[0] != '.' || e.tag.find('/') != std::string::npos) {
            error = "entry " + std::to_string(i) + ": bad name \"" + e.name + "\" or tag";
            return false;
        }
        // Written as a subtraction because offset + size could wrap. With a payload of 100, offset
        // 90 and size 20, 20 is more than the 10 left and the entry is refused; an empty entry at
        // offset 100 passes.
        if (e.offset > payloadSize || e.size > payloadSize - e.offset) {
            error = "entry \"" + e.name + e.tag + "\" lies outside the payload";
            return false;
        }
        // The key is the pair, so "a" may appear with both ".png" and ".json".
        if (!seen.insert({e.name, e.tag}).second) {
            error = "entry \"" + e.name + e.tag + "\" appears twice";
            return false;
        }
        out.push_back(std::move(e));
    }
    payloadStart = r.pos;
    // The sizes must match exactly, so extra bytes after the payload are refused as well as
    // missing ones.
    if (payloadSize != bytes.size() - payloadStart) {
        error = "payload is " + std::to_string(bytes.size() - payloadStart) + " bytes, the header says " +
                std::to_string(payloadSize);
        return false;
    }
    entries = std::move(out);
    return true;
}

// The offset and size in the given entries are ignored and worked out from the order of the byte
// blocks: blocks of 10 and 5 bytes get offsets 0 and 10. The payload loop must keep the same order
// as the table loop.
std::vector<unsigned char>
AssetBundle::Write(const std::vector<std::pair<Entry, std::vector<unsigned char>>>& entries) {
    std::vector<unsigned char> out(MAGIC, MAGIC + sizeof(MAGIC));
    uint64_t payload = 0;
    for (auto& [e, bytes] : entries) payload += bytes.size();
    PutUint(out, VERSION, 4);
    PutUint(out, entries.size(), 4);
    PutUint(out, payload, 8);
    uint64_t offset = 0;
    for (auto& [e, bytes] : entries) {
        PutUint(out, e.name.size(), 2);
        out.insert(out.end(), e.name.begin(), e.name.end());
        PutUint(out, e.tag.size(), 2);
        out.insert(out.end(), e.tag.begin(), e.tag.end());
        PutUint(out, offset, 8);
        PutUint(out, bytes.size(), 8);
        offset += bytes.size();
    }
    for (auto& [e, bytes] : entries) out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

std::shared_ptr<AssetBundle> AssetBundle::FromBytes(std::vector<unsigned char> bytes, std::string name,
                                                    std::string& error) {
    auto contents = std::make_shared<AssetBundle::Contents>();
    if (!AssetBundle::ReadTable(bytes, contents->entries, contents->payloadStart, error)) return nullptr;
    // Moved only after the table is read; entries hold offsets, not pointers, so the move does not
    // disturb them.
    contents->bytes = std::move(bytes);
    auto b = std::make_shared<AssetBundle>();
    b->name_ = std::move(name);
    // A copy in the same order as contents->entries. It outlives Unload, so names can still be
    // listed, and an index into one list is valid in the other.
    b->entries_ = contents->entries;
    b->contents_ = std::move(contents);
    return b;
}

std::shared_ptr<AssetBundle> AssetBundle::Open(const std::string& file, std::string& error) {
    auto bytes = ReadFile(file, error);
    if (!bytes) return nullptr;
    return FromBytes(std::move(*bytes), fs::path(file).filename().string(), error);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& file) {
    std::string error;
    auto b = Open(file, error);
    if (!b) Log::Error("asset bundle \"" + file + "\": " + error);
    return b;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<unsigned char> bytes, const std::string& name) {
    std::string error;
    auto b = FromBytes(std::move(bytes), name, error);
    if (!b) Log::Error("asset bundle \"" + name + "\": " + error);
    return b;
}

void AssetBundle::PendingFile::Run() {
    bundle_ = Open(file_, error_);
    // The release store comes last: a thread that sees IsDone() true also sees bundle_ and error_.
    // Finish reads both without a lock, so call it only after that.
    done_.store(true, std::memory_order_release);
}

std::shared_ptr<AssetBundle> AssetBundle::PendingFile::Finish() {
    if (!bundle_) Log::Error("asset bundle \"" + file_ + "\": " + error_);
    return bundle_;
}

namespace {
Routine LoadBundleRoutine(std::shared_ptr<BundleLoadRequest> req, std::shared_ptr<AssetBundle::PendingFile> pending) {
    do {
        // Waits before the first poll, so the request never completes in the frame that made it.
        co_await NextFrame();
    } while (!pending->IsDone());
    req->bundle = pending->Finish();
    req->isDone = true;
}
} // namespace

std::shared_ptr<BundleLoadRequest> AssetBundle::LoadFromFileAsync(Component& host, const std::string& file) {
    auto req = std::make_shared<BundleLoadRequest>();
    auto pending = std::make_shared<PendingFile>(file);
    // Started before the work is posted, so an inactive host costs no file read and its request
    // ends at once with a null bundle.
    RoutineHandle h = host.StartRoutine(LoadBundleRoutine(req, pending));
    if (!h.IsRunning()) {
        Log::Error("asset bundle \"" + file + "\": its loading host is inactive; nothing loaded");
        req->isDone = true;
        return req;
    }
    // The lambda shares ownership of pending, so the read can end normally even if the host and
    // its routine are gone.
    Worker().Post([pending] { pending->Run(); });
    return req;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    for (auto& e : entries_) {
        if (IsSidecar(e)) continue;
        std::string n = DisplayName(e);
        // Entries that differ only in extension, such as "hero.png" and "hero.json", can share a
        // display name, which is listed once at its first place.
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(std::move(n));
    }
    return out;
}

// Fills byType_ from a const method without a lock, so call it from one thread at a time. The
// reference stays valid while the bundle lives, since map nodes do not move. Loaders are read only
// on a type's first use, so one registered later is not seen for that type.
const std::vector<AssetBundle::Named>& AssetBundle::IndexFor(std::type_index type) const {
    auto it = byType_.find(type);
    if (it != byType_.end()) return it->second;
    std::vector<std::string> exts; // in the loaders' order of preference
    for (auto& l : Resources::Loaders())
        if (l.type == type) exts.insert(exts.end(), l.extensions.begin(), l.extensions.end());
    std::vector<Named> index;
    for (size_t i = 0; i < entries_.size(); ++i) {
        std::string n = NameAs(entries_[i], type);
        if (n.empty()) continue;
        const std::string ext = FullName(entries_[i]).substr(n.size());
        // A lower rank is preferred. With extensions ".png", ".jpg", an entry "a.jpg" gets rank 1
        // and a later "a.png" gets 0 and takes over its slot, which keeps the file order of the
        // first.
        const size_t rank = size_t(std::find(exts.begin(), exts.end(), ext) - exts.begin());
        // One entry per name: the one whose extension the loaders prefer.
        auto same = std::find_if(index.begin(), index.end(), [&](const Named& x) { return x.name == n; });
        if (same == index.end())
            index.push_back({std::move(n), i, rank});
        else if (rank < same->rank)
            *same = {std::move(n), i, rank};
    }
    return byType_.emplace(type, std::move(index)).first->second;
}

std::vector<std::string> AssetBundle::NamesFor(std::type_index type) const {
    std::vector<std::string> out;
    for (auto& n : IndexFor(type)) out.push_back(n.name);
    return out;
}

// The result points into the cached index. A full name wins over a last part: with "star" and
// "ui/star", "star" finds the first. With only "ui/star" and "fx/star" it is ambiguous and gives
// null.
const AssetBundle::Named* AssetBundle::Find(std::string_view name, std::type_index type) const {
    const auto& index = IndexFor(type);
    for (auto& n : index)
        if (n.name == name) return &n;
    // By the last path part, when exactly one asset of that type has it.
    const Named* found = nullptr;
    for (auto& n : index) {
        if (LastPart(n.name) != name) continue;
        if (found) return nullptr;
        found = &n;
    }
    return found;
}

bool AssetBundle::Contains(std::string_view name, std::type_index type) const {
    // The entry list survives Unload, so Find alone would still report the asset.
    return !IsUnloaded() && Find(name, type);
}

// Always returns an object, whatever the outcome, so callers can Run and Finish it without a null
// check. contents_ is set only when there is something to decode; a cached asset goes straight
// into asset_.
std::shared_ptr<AssetBundle::PendingAsset> AssetBundle::PrepareAsset(std::string_view name, std::type_index type) {
    auto p = std::make_shared<PendingAsset>(type);
    p->bundle_ = weak_from_this();
    p->bundleName_ = name_;
    if (IsUnloaded()) {
        Log::Error("asset bundle \"" + name_ + "\": \"" + std::string(name) +
                   "\" asked for after the bundle was unloaded");
        return p;
    }
    const Named* found = Find(name, type);
    if (!found) {
        Log::Warning("asset bundle \"" + name_ + "\": no asset \"" + std::string(name) + "\" of the type asked for");
        return p;
    }
    p->assetName_ = found->name;
    // Looked up by the full name found, so a load by last part and one by full path share a cache
    // entry.
    if (auto it = loaded_.find({type, found->name}); it != loaded_.end()) {
        p->asset_ = it->second;
        return p;
    }
    // This share of the bytes lets a decode carry on after the bundle drops its own.
    p->contents_ = contents_;
    p->entry_ = found->entry;
    return p;
}

// Uses only this object and the shared Contents, never the bundle, which the main thread may
// unload or destroy meanwhile.
void AssetBundle::PendingAsset::Run() {
    if (contents_) {
        // Collects the lines logged during the decode, so that Finish can write them on the main
        // thread.
        Log::Hold hold;
        const Entry& e = contents_->entries[entry_];
        AssetSource src;
        src.path = assetName_;
        src.file = FullName(e);
        // The asset name is a prefix of the file name, so the rest is the matched extension:
        // "a.mat.json" less "a" is ".mat.json", where the tag alone would be ".json".
        src.extension = src.file.substr(assetName_.size());
        src.bytes = EntryBytes(*contents_, e);
        // Sidecars and companion files come from the same bundle.
        src.read = [c = contents_](const std::string& file) -> std::optional<std::vector<unsigned char>> {
            for (auto& x : c->entries)
                if (FullName(x) == file) return EntryBytes(*c, x);
            return std::nullopt;
        };
        // A throwing decoder becomes a failed load, so the flag below is still set and the polling
        // routine can end.
        try {
            asset_ = Resources::Decode(type_, src);
        } catch (const std::exception& error) {
            asset_ = nullptr;
            Log::Exception("asset bundle \"" + bundleName_ + "\": decoding \"" + src.file +
                           "\" failed: " + error.what());
        }
        if (!asset_) Log::Error("asset bundle \"" + bundleName_ + "\": \"" + src.file + "\" did not load");
        lines_ = hold.Take();
        contents_.reset(); // an unloaded bundle's bytes go with the last decode that held them
    }
    // Set even when there was nothing to decode, or a routine polling IsDone would wait for ever.
    done_.store(true, std::memory_order_release);
}

std::shared_ptr<void> AssetBundle::PendingAsset::Finish() {
    // Runs before the bundle is checked, so the decode's messages appear even if the bundle is
    // gone. The exchange empties the list, so they are not written twice.
    Log::Replay(std::exchange(lines_, {}));
    auto b = bundle_.lock();
    if (!asset_ || !b || b->IsUnloaded()) return nullptr;
    // emplace keeps an entry already there: when two loads of one asset overlap, the first to
    // finish is cached and both callers get that same object.
    return b->loaded_.emplace(std::make_pair(type_, assetName_), asset_).first->second;
}

std::shared_ptr<void> AssetBundle::LoadAssetUntyped(std::string_view name, std::type_index type) {
    auto p = PrepareAsset(name, type);
    p->Run();
    return p->Finish();
}

std::vector<std::shared_ptr<void>> AssetBundle::LoadAllAssetsUntyped(std::type_index type) {
    std::vector<std::shared_ptr<void>> out;
    for (auto& n : NamesFor(type))
        if (auto a = LoadAssetUntyped(n, type)) out.push_back(std::move(a));
    return out;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    // The hand-over must come before loaded_ is cleared, or assets held by nobody else would be
    // destroyed first.
    if (!unloadAllLoadedObjects)
        for (auto& [key, asset] : loaded_) Resources::KeepUntilUnused(asset);
    loaded_.clear();
    // From here IsUnloaded() is true. Decodes already prepared keep their own share of the bytes,
    // but their Finish gives null.
    contents_.reset();
}

Routine detail::LoadAssetsRoutine(std::weak_ptr<AssetBundle> bundle, std::vector<std::string> names,
                                  std::type_index type, std::function<void(std::shared_ptr<void>)> add,
                                  std::function<void()> done) {
    for (auto& n : names) {
        co_await NextFrame();
        std::shared_ptr<AssetBundle::PendingAsset> pending;
        {
            // The strong reference lives only in this block, so the routine does not keep the
            // bundle alive while it waits. Leaving the loop still reaches done(), so the request
            // completes with what was added so far.
            auto b = bundle.lock();
            if (!b || b->IsUnloaded()) break;
            pending = b->PrepareAsset(n, type);
        }
        Worker().Post([pending] { pending->Run(); });
        do {
            co_await NextFrame(); // taken in a later frame, however fast the worker is
        } while (!pending->IsDone());
        if (auto a = pending->Finish()) add(std::move(a));
    }
    // Without a name the loop never waits, and done() would run in the frame the routine started.
    if (names.empty()) co_await NextFrame();
    done();
}

} // namespace engine
