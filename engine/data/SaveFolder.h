#pragma once
// The folder the player's files live in (save.json, options.json, game.json, ...) and the one
// way they are read and written, so every such file survives a crash and a second game alike.
// SaveFile (a key-value store) and PlayerFile (a file of any text) are written through it.
//
// A write makes a temporary file of its own beside the file (<name>.tmp-<pid>-<n>, created
// new, never through a link), syncs it, renames it over the file and syncs the folder, so a
// crash at any moment leaves either the old or the new file; in the browser the page's storage
// (IndexedDB, mounted by the web page) is synced after. A read never follows a link or waits
// on a FIFO. Two games on one folder would overwrite each other's files: the first user of a
// folder in a process locks it (an advisory lock, held while any user in the process holds
// it), and another process finds it in use. The lock holder removes temporary files left by
// killed runs when it takes the lock.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct SaveFolder {
    /// The lock this process holds on a folder, shared by its users there; released with the
    /// last of them.
    struct Lock;
    /// Takes (or shares) the lock on `directory`. Null when the folder does not exist yet or
    /// its file system has no locks, or, with `inUse` set, when another running game holds it.
    static std::shared_ptr<Lock> TakeLock(const std::string& directory, bool& inUse);

    struct Read {
        enum class Status {
            /// No file: a first run.
            Missing,
            Done,
            /// Permission denied: the file is not damaged and should be left as it is.
            Denied,
            /// Cannot be used (a link, not a regular file, too large, a read error): `reason`.
            Bad,
        };
        Status status = Status::Missing;
        std::string text;
        /// Why (Denied, Bad): "is a symbolic link (to ...), which the game does not follow", ...
        std::string reason;
    };
    /// Reads the file at `path` whole; one larger than `maxBytes` is Bad without being read.
    static Read ReadWhole(const std::string& path, std::uintmax_t maxBytes);
    /// Replaces the file at `path` in `directory` with `bytes` as described above. Empty on
    /// success, else what failed ("writing <path> failed (No space left on device)").
    static std::string WriteAtomically(const std::string& directory, const std::string& path, std::string_view bytes);
    /// Writes a new file at `path` (never over anything) and syncs it and its folder; empty on
    /// success, else the reason.
    static std::string WriteNew(const std::string& directory, const std::string& path, std::string_view bytes);
    /// A free name beside `path` for a file set aside: <path>.corrupt-<unix time>, with -2,
    /// -3, ... after it when that is taken.
    static std::string AsideName(const std::string& path);
    /// Syncs a folder, so a rename, removal or new file in it is on disk; false with errno set.
    static bool SyncFolder(const std::string& directory);
    /// In the browser, starts syncing the files to the page's storage (nothing elsewhere); a
    /// failure is logged and told to the page.
    static void SyncBrowserStorage();
    /// Tells the web page that a file of the player's was not written (web/pre.js shows a
    /// notice); nothing outside the browser.
    static void TellPage(const std::string& message);

    /// While held (process-wide: a replay of a kept game), the player's files are read and
    /// never written, moved or removed: saves do nothing and count as done, since nothing of
    /// the replay is the player's to keep.
    static void HoldWrites(bool held);
    static bool WritesHeld();

    /// Writes of the player's files that failed, process-wide (the exit status counts them).
    static long long FailedWrites();
    static void CountFailedWrite();
};

} // namespace engine
