#include "engine/data/SaveFile.h"

#include "engine/core/FloatChars.h"
#include "engine/core/Log.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A save file holds a handful of values; anything this large is not one of ours.
constexpr std::uintmax_t MAX_FILE_BYTES = 16u * 1024u * 1024u;

std::mutex gDirMutex;
std::string gDirOverride;

/// Temporary files of a flush (of save.json, options.json, ...) carry this after the file's
/// name; those of killed runs are removed.
const std::string TEMP_MARK = ".json.tmp";

// Reads a flat JSON object without building a tree: scalars directly under the top-level
// object are kept, anything nested is skipped whatever its depth.
class FlatObjectReader : public nlohmann::json_sax<nlohmann::json> {
public:
    SaveFile::Store values;
    std::string error;

    bool null() override { return Skip(); }
    bool boolean(bool v) override { return Put(v); }
    bool number_integer(number_integer_t v) override {
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return Skip();
        return Put(static_cast<int32_t>(v));
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > static_cast<number_unsigned_t>(std::numeric_limits<int32_t>::max())) return Skip();
        return Put(static_cast<int32_t>(v));
    }
    bool number_float(number_float_t v, const string_t&) override {
        // Beyond a float's range the conversion itself would be undefined.
        if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) return Skip();
        return Put(static_cast<float>(v));
    }
    bool string(string_t& v) override { return Put(std::move(v)); }
    bool binary(binary_t&) override { return Skip(); }
    bool start_object(std::size_t) override {
        if (depth_ == 0 && sawTop_) return Fail("more than one value at the top level");
        if (depth_ == 0) sawTop_ = true;
        ++depth_;
        return true;
    }
    bool key(string_t& k) override {
        if (depth_ == 1) key_ = std::move(k);
        return true;
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ == 0) return Fail("the top level is an array, not an object");
        ++depth_;
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        // The library's message already names the position; keep only its readable part.
        std::string what = e.what();
        if (auto colon = what.find("] "); colon != std::string::npos) what = what.substr(colon + 2);
        if (what.empty()) what = "syntax error at byte " + std::to_string(position);
        return Fail(what);
    }

private:
    template <class V>
    bool Put(V v) {
        if (depth_ == 0) return Fail("the top level is not an object");
        if (depth_ == 1) values.insert_or_assign(key_, SaveFile::Value(std::move(v)));
        return true;
    }
    bool Skip() {
        if (depth_ == 0) return Fail("the top level is not an object");
        return true;
    }
    bool Fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }

    int depth_ = 0;
    bool sawTop_ = false;
    std::string key_;
};

// The JSON reader stops at a number no double can hold (1e309, a 400-digit integer), which
// would throw away every value of the file. Such a number outside strings becomes null, so
// only its own key falls back to its default.
std::string NullOverflowingNumbers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < text.size())
                out += text[++i];
            else if (c == '"')
                inString = false;
            ++i;
            continue;
        }
        if (c == '"') inString = true;
        if (c != '-' && !(c >= '0' && c <= '9')) {
            out += c;
            ++i;
            continue;
        }
        // A number token as JSON writes it: sign, digits, fraction, exponent.
        size_t end = i + (c == '-' ? 1 : 0);
        auto digits = [&] {
            while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        };
        digits();
        if (end < text.size() && text[end] == '.') {
            ++end;
            digits();
        }
        if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
            ++end;
            if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
            digits();
        }
        const std::string token(text.substr(i, end - i));
        const double v = std::strtod(token.c_str(), nullptr);
        out += std::isfinite(v) ? token : std::string("null");
        i = std::max(end, i + 1);
    }
    return out;
}

// The float's shortest decimal form as a double, so 0.1f is written "0.1", not
// "0.10000000149011612", and still reads back as the same float.
double ShortestDouble(float f) { return std::strtod(ShortestFloatText(f).c_str(), nullptr); }

std::string Errno() { return std::strerror(errno); }

bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

/// The lock on one save folder: an open descriptor of the folder with flock held on it.
/// Shared by the SaveFiles of this process on that folder; released with the last one.
struct SaveFile::FolderLock {
    int fd = -1;
    explicit FolderLock(int f) : fd(f) {}
    ~FolderLock() { ::close(fd); } // closing drops the lock
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
};

namespace {
/// The folders this process holds, by device and inode, so a second SaveFile of the same
/// process on a folder shares the lock instead of finding it taken.
std::mutex gLocksMutex;
std::map<std::pair<dev_t, ino_t>, std::weak_ptr<SaveFile::FolderLock>> gLocks;
} // namespace

void SaveFile::LockFolder() {
    const int fd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return; // no folder yet (the first flush makes it) or none usable
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return;
    }
    std::lock_guard guard(gLocksMutex);
    auto& slot = gLocks[{st.st_dev, st.st_ino}];
    if (auto held = slot.lock()) {
        ::close(fd);
        lock_ = std::move(held);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        // A file system without locks leaves the folder unguarded rather than unusable.
        if (!taken) return;
        inUse_ = true;
        Log::Error("save file: the folder " + directory_ +
                   " is in use by another running Facefall; this run reads the saved values but will not save");
        return;
    }
    lock_ = std::make_shared<FolderLock>(fd);
    slot = lock_;
    // The lock is ours: temporary files in the folder are left over from killed runs.
    std::error_code ec;
    for (fs::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.find(TEMP_MARK) != std::string::npos) {
            std::error_code removeError;
            fs::remove(it->path(), removeError); // a link is removed, never followed
        }
    }
}

std::string SaveFile::DefaultDirectory() {
    std::lock_guard lock(gDirMutex);
    if (!gDirOverride.empty()) return gDirOverride;
    static const std::string prefPath = [] {
        std::string dir;
        if (char* p = SDL_GetPrefPath("Facefall", "Facefall")) {
            dir = p;
            SDL_free(p);
        }
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        if (dir.empty()) {
            Log::Error(std::string("save file: no per-user data folder (") + SDL_GetError() +
                       "); using the working directory");
            dir = ".";
        }
        return dir;
    }();
    return prefPath;
}

void SaveFile::SetDefaultDirectory(std::string dir) {
    std::lock_guard lock(gDirMutex);
    gDirOverride = std::move(dir);
}

SaveFile::SaveFile() : SaveFile(DefaultDirectory()) {}

SaveFile::SaveFile(std::string directory) : SaveFile(std::move(directory), FILE_NAME) {}

SaveFile::SaveFile(std::string directory, std::string fileName)
    : directory_(std::move(directory)), fileName_(std::move(fileName)) {
    if (directory_.empty()) directory_ = ".";
    LockFolder();
    ReadFromDisk();
}

std::string SaveFile::FilePath() const { return (fs::path(directory_) / fileName_).string(); }

void SaveFile::SaveValue(std::string_view key, Value value) {
    if (auto* f = std::get_if<float>(&value); f && !std::isfinite(*f)) {
        Log::Warning("save file: refused to store a value that is not a finite number under \"" + std::string(key) +
                     "\"");
        return;
    }
    values_.insert_or_assign(std::string(key), std::move(value));
}

void SaveFile::DeleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

std::optional<SaveFile::Store> SaveFile::Parse(std::string_view text, std::string* error) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        if (error) *error = "the file is empty";
        return std::nullopt;
    }
    FlatObjectReader reader;
    bool ok = false;
    try {
        const std::string readable = NullOverflowingNumbers(text);
        ok = nlohmann::json::sax_parse(readable.begin(), readable.end(), &reader);
    } catch (const std::exception& e) {
        reader.error = e.what();
        ok = false;
    }
    if (!ok) {
        if (error) *error = reader.error.empty() ? "not a JSON object" : reader.error;
        return std::nullopt;
    }
    return std::move(reader.values);
}

std::string SaveFile::Serialize(const Store& values) {
    nlohmann::json obj = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        std::visit(
            [&, &k = key](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, float>)
                    obj[k] = ShortestDouble(v);
                else
                    obj[k] = v;
            },
            value);
    }
    // Strings are kept as given; bytes that are not UTF-8 are replaced rather than failing.
    return obj.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void SaveFile::ReadFromDisk() {
    values_.clear();
    const std::string path = FilePath();
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return; // first run
    if (ec) {
        SetAside("cannot be examined (" + ec.message() + ")");
        return;
    }
    if (status.type() != fs::file_type::regular) {
        SetAside("is not a regular file");
        return;
    }
    const auto size = fs::file_size(path, ec);
    if (!ec && size > MAX_FILE_BYTES) {
        SetAside("is too large (" + std::to_string(size) + " bytes)");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        SetAside("cannot be read");
        return;
    }
    std::string why;
    auto parsed = Parse(text.str(), &why);
    if (!parsed) {
        SetAside("is not a valid save file: " + why);
        return;
    }
    values_ = std::move(*parsed);
}

void SaveFile::SetAside(const std::string& reason) {
    const std::string path = FilePath();
    if (inUse_) { // the file is the other game's to keep
        Log::Error("save file " + path + " " + reason + "; using defaults");
        return;
    }
    std::string aside = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n)
        aside =
            path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr))) + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec)
        Log::Error("save file " + path + " " + reason + "; it could not be moved aside (" + ec.message() +
                   ") and will be replaced by the next save; using defaults");
    else
        Log::Error("save file " + path + " " + reason + "; kept as " + aside + "; using defaults");
}

bool SaveFile::Flush() {
    std::error_code ec;
    fs::create_directories(directory_, ec);
    if (!lock_ && !inUse_) LockFolder(); // the folder may only exist now
    if (inUse_) {
        Log::Error("save file: not saved; the folder " + directory_ + " is in use by another running Facefall");
        return false;
    }
    const std::string path = FilePath();
    const std::string text = Serialize(values_);

    // A name of our own, created new: nothing planted there (a link, another run's file)
    // is written through or truncated.
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        Log::Error("save file: cannot write " + temp + " (" + Errno() + ")");
        return false;
    }
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const std::string writeError = written ? "" : Errno();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        Log::Error("save file: writing " + temp + " failed (" + (written ? Errno() : writeError) + ")");
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        Log::Error("save file: cannot replace " + path + " (" + Errno() + ")");
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is only durable once the folder itself is on disk.
    const int dirFd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dirFd >= 0 && ::fsync(dirFd) == 0;
    const std::string syncError = synced ? "" : Errno();
    if (dirFd >= 0) ::close(dirFd);
    if (!synced) {
        Log::Error("save file: " + path + " was replaced but its folder could not be synced (" + syncError +
                   "); a crash now may lose the save");
        return false;
    }
#ifdef __EMSCRIPTEN__
    // In a browser the files live in memory; the page's storage (IndexedDB, mounted by the
    // web page) gets them when the file system is synced, which finishes later.
    EM_ASM({
        FS.syncfs(
            false, function(err) {
                if (err) console.error("save file: the browser's storage did not take the save: " + err);
            });
    });
#endif
    return true;
}

} // namespace engine
