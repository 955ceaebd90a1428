/*
 * Handles one file in a folder, leaving locking and most disk work to SaveFolder. A non-empty
 * noWrite_ bars this run from changing the file, and nothing here clears it, so a denied Read also
 * stops later writes and removals. Write and Remove first pass through Ready, which settles the
 * lock, and report trouble through Fail.
 */
#include "engine/data/PlayerFile.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <utility>

namespace engine {

PlayerFile::PlayerFile(std::string directory, std::string name, std::string what)
    : directory_(std::move(directory)), name_(std::move(name)), what_(std::move(what)) {
    if (directory_.empty()) {
        noWrite_ = "there is no per-user data folder (--save-dir DIR names one)";
        return;
    }
    bool inUse = false;
    lock_ = SaveFolder::TakeLock(directory_, inUse);
    // The save file, which shares the folder, says so once at start.
    if (inUse) noWrite_ = "the folder " + directory_ + " is in use by another running Facefall";
}

std::string PlayerFile::Path() const { return (std::filesystem::path(directory_) / name_).string(); }

SaveFolder::Read PlayerFile::Read(std::uintmax_t maxBytes) {
    // With an empty directory Path() would be the bare file name, looked up in the working
    // directory.
    if (directory_.empty()) return {};
    SaveFolder::Read read = SaveFolder::ReadWhole(Path(), maxBytes);
    // An earlier reason not to write is kept, and a second denied read logs nothing.
    if (read.status == SaveFolder::Read::Status::Denied && CanWrite()) {
        noWrite_ = Path() + " " + read.reason + "; it is left as it is";
        Log::Error(what_ + " " + noWrite_ + "; this run will not save it");
    }
    return read;
}

// Retries the lock while none is held, creating the folder first. A lock once taken is kept, so
// later calls return early.
bool PlayerFile::Ready() {
    if (!CanWrite()) return false;
    if (lock_) return true;
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    bool inUse = false;
    lock_ = SaveFolder::TakeLock(directory_, inUse);
    if (inUse) noWrite_ = "the folder " + directory_ + " is in use by another running Facefall";
    return CanWrite();
}

// Counts each failure but logs only a message that differs from the last one: A, A, B, A gives
// three lines. Returns false so callers can return its result directly.
bool PlayerFile::Fail(const std::string& message) {
    SaveFolder::CountFailedWrite();
    if (message != lastFailure_) {
        Log::Error(message);
        SaveFolder::TellPage(message);
    }
    lastFailure_ = message;
    return false;
}

bool PlayerFile::Write(std::string_view bytes) {
    // Held writes count as success, and leaving before Ready means no folder is created and no
    // lock is sought.
    if (SaveFolder::WritesHeld()) return true;
    if (!Ready()) return Fail(what_ + ": not saved; " + noWrite_);
    const std::string error = SaveFolder::WriteAtomically(directory_, Path(), bytes);
    if (!error.empty()) return Fail(what_ + ": " + error);
    // After a success, the same failure is news again and gets logged.
    lastFailure_.clear();
    return true;
}

bool PlayerFile::Remove() {
    if (SaveFolder::WritesHeld()) return true;
    if (!Ready()) return Fail(what_ + ": not removed; " + noWrite_);
    const std::string path = Path();
    if (::unlink(path.c_str()) != 0) {
        // A file that is already absent meets the goal, so this is no failure.
        if (errno == ENOENT) return true;
        return Fail(what_ + ": cannot remove " + path + " (" + std::strerror(errno) + ")");
    }
    // The removal is a change to the folder, so the folder must be synced for it to survive a
    // crash. False here still means the file is gone for now.
    if (!SaveFolder::SyncFolder(directory_))
        return Fail(what_ + ": " + path + " was removed but its folder could not be synced (" + std::strerror(errno) +
                    "); a crash now may bring it back");
    SaveFolder::SyncBrowserStorage();
    lastFailure_.clear();
    return true;
}

void PlayerFile::SetAside(const std::string& reason, const std::string& outcome) {
    const std::string path = Path();
    const std::string said = what_ + " " + path + " " + reason;
    if (!CanWrite() || SaveFolder::WritesHeld()) { // the file is the other game's, or the player's, to keep
        Log::Error(said + "; " + outcome);
        return;
    }
    const std::string aside = SaveFolder::AsideName(path);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        Log::Error(said + "; it could not be moved aside (" + std::strerror(errno) +
                   ") and the next write replaces it; " + outcome);
        return;
    }
    SaveFolder::SyncFolder(directory_);
    SaveFolder::SyncBrowserStorage();
    Log::Error(said + "; kept as " + aside + "; " + outcome);
}

} // namespace engine
