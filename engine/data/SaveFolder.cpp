#include "engine/data/SaveFolder.h"

#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace engine {
namespace {

namespace fs = std::filesystem;

/// Temporary files of a write (of save.json, options.json, ...) carry this after the file's
/// name; those of killed runs are removed.
const std::string TEMP_MARK = ".json.tmp";

std::string Errno() { return std::strerror(errno); }

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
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

/// Writes that wrote nothing, process-wide.
std::atomic<long long> gFailedWrites{0};

} // namespace

/// An open descriptor of the folder with flock held on it; closing it drops the lock.
struct SaveFolder::Lock {
    int fd = -1;
    explicit Lock(int f) : fd(f) {}
    ~Lock() { ::close(fd); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

namespace {
/// The folders this process holds, by device and inode, so a second user of a folder in the
/// same process shares the lock instead of finding it taken.
std::mutex gLocksMutex;
std::map<std::pair<dev_t, ino_t>, std::weak_ptr<SaveFolder::Lock>> gLocks;
} // namespace

std::shared_ptr<SaveFolder::Lock> SaveFolder::TakeLock(const std::string& directory, bool& inUse) {
    inUse = false;
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr; // no folder yet (the first write makes it) or none usable
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::lock_guard guard(gLocksMutex);
    auto& slot = gLocks[{st.st_dev, st.st_ino}];
    if (auto held = slot.lock()) {
        ::close(fd);
        return held;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        inUse = errno == EWOULDBLOCK; // a file system without locks leaves the folder unguarded
        ::close(fd);
        return nullptr;
    }
    auto lock = std::make_shared<Lock>(fd);
    slot = lock;
    // The lock is ours: temporary files in the folder are left over from killed runs.
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.find(TEMP_MARK) != std::string::npos) {
            std::error_code removeError;
            fs::remove(it->path(), removeError); // a link is removed, never followed
        }
    }
    return lock;
}

SaveFolder::Read SaveFolder::ReadWhole(const std::string& path, std::uintmax_t maxBytes) {
    Read result;
    // Never through a link, and never waiting on a FIFO nobody writes to.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) return result; // a folder that is a file fails at the write
        result.status = err == EACCES || err == EPERM ? Read::Status::Denied : Read::Status::Bad;
        if (result.status == Read::Status::Denied) {
            result.reason = std::string("cannot be read (") + std::strerror(err) + ")";
        } else if (err == ELOOP) {
            std::error_code ec;
            const fs::path target = fs::read_symlink(path, ec);
            result.reason = "is a symbolic link" + (ec ? std::string() : " (to " + target.string() + ")") +
                            ", which the game does not follow";
        } else {
            result.reason = std::string("cannot be opened (") + std::strerror(err) + ")";
        }
        return result;
    }
    struct stat st {};
    std::string why;
    if (::fstat(fd, &st) != 0)
        why = "cannot be examined (" + Errno() + ")";
    else if (!S_ISREG(st.st_mode))
        why = "is not a regular file";
    else if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        why = "is too large (" + std::to_string(static_cast<long long>(st.st_size)) + " bytes)";
    char buffer[65536];
    while (why.empty()) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = "cannot be read (" + Errno() + ")";
        if (n <= 0) break;
        result.text.append(buffer, size_t(n));
        if (result.text.size() > maxBytes) why = "is too large (more than " + std::to_string(maxBytes) + " bytes)";
    }
    ::close(fd);
    if (!why.empty()) {
        result.status = Read::Status::Bad;
        result.reason = std::move(why);
        result.text.clear();
        return result;
    }
    result.status = Read::Status::Done;
    return result;
}

namespace {
std::atomic<bool> writesHeld{false};
} // namespace

void SaveFolder::HoldWrites(bool held) { writesHeld = held; }
bool SaveFolder::WritesHeld() { return writesHeld; }

std::string SaveFolder::WriteAtomically(const std::string& directory, const std::string& path, std::string_view bytes) {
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
    if (fd < 0) return "cannot write " + path + " (" + Errno() + ")";
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const std::string writeError = written ? "" : Errno();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        const std::string error = written ? Errno() : writeError;
        ::unlink(temp.c_str());
        return "writing " + path + " failed (" + error + ")";
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string error = Errno();
        ::unlink(temp.c_str());
        return "cannot replace " + path + " (" + error + ")";
    }
    // The rename is only durable once the folder itself is on disk.
    if (!SyncFolder(directory))
        return path + " was replaced but its folder could not be synced (" + Errno() + "); a crash now may lose it";
    SyncBrowserStorage();
    return {};
}

std::string SaveFolder::WriteNew(const std::string& directory, const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    std::string error = ok ? "" : Errno();
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        error = Errno();
    }
    if (ok && !SyncFolder(directory)) {
        ok = false;
        error = Errno();
    }
    if (!ok && fd >= 0) ::unlink(path.c_str());
    return error;
}

std::string SaveFolder::AsideName(const std::string& path) {
    const std::string stem = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = stem;
    struct stat st {};
    for (int n = 2; ::lstat(aside.c_str(), &st) == 0 && n < 1000; ++n) aside = stem + "-" + std::to_string(n);
    return aside;
}

bool SaveFolder::SyncFolder(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    errno = err;
    return synced;
}

void SaveFolder::SyncBrowserStorage() {
#ifdef __EMSCRIPTEN__
    // In a browser the files live in memory; the page's storage gets them when the file
    // system is synced, which finishes later. The page's own sync (web/save-folder.js) hands
    // the change to the storage before this returns.
    EM_ASM({
        if (Module.facefallPersist) {
            Module.facefallPersist();
            return;
        }
        FS.syncfs(
            false, function(err) {
                if (!err) return;
                var message = "save folder: the browser's storage did not take the player's files: " + err;
                console.error(message);
                if (Module['facefallSaveFailed']) Module['facefallSaveFailed'](message);
            });
    });
#endif
}

void SaveFolder::TellPage([[maybe_unused]] const std::string& message) {
#ifdef __EMSCRIPTEN__
    EM_ASM(
        {
            if (Module['facefallSaveFailed']) Module['facefallSaveFailed'](UTF8ToString($0));
        },
        message.c_str());
#endif
}

long long SaveFolder::FailedWrites() { return gFailedWrites.load(); }

void SaveFolder::CountFailedWrite() { ++gFailedWrites; }

} // namespace engine
