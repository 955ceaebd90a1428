#pragma once
// A file of the player's beside the save file holding any text (the kept game, statistics),
// read and written as every such file is (engine/data/SaveFolder.h): locked with the folder,
// replaced atomically, set aside when it cannot be used.
//
//   PlayerFile file(SaveFile::DefaultDirectory(), "game.json", "kept game");
//   SaveFolder::Read read = file.Read(1 << 20); // Missing, Done (read.text), Denied or Bad
//   file.Write(text);                           // false, said once, when it was not written
//
// A run on a folder another running game holds, or without a folder, reads and never
// writes. A failed write or removal is said in one error line starting with the file's
// description ("kept game: ..."); the same failure again only counts
// (SaveFolder::FailedWrites, which the exit status reads). Main thread only.

#include "engine/data/SaveFolder.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class PlayerFile {
public:
    /// `what` names the file in messages ("kept game"). Locks `directory` when it exists; an
    /// empty one (no per-user folder) reads nothing and never writes.
    PlayerFile(std::string directory, std::string name, std::string what);

    std::string Path() const;
    /// False when this run never writes the file: another running game holds the folder, or
    /// there is no folder.
    bool CanWrite() const { return noWrite_.empty(); }

    /// The file's text, or why there is none: a file larger than `maxBytes` is Bad unread. A
    /// file that cannot be read (permission denied) is not damaged: it is left as it is, said
    /// once, and this run never writes it.
    SaveFolder::Read Read(std::uintmax_t maxBytes);
    /// Replaces the file with `bytes`; false when it was not written (the old file stays).
    bool Write(std::string_view bytes);
    /// Removes the file if it is there; false when it stays.
    bool Remove();
    /// Renames a file that cannot be used aside (<name>.corrupt-<unix time>) and says so in
    /// one error line: "<what> <path> <reason>; kept as <aside>; <outcome>". On a folder the
    /// run does not write to, the file is left alone and only the line is written.
    void SetAside(const std::string& reason, const std::string& outcome);

private:
    /// The folder may come to exist only with the first write.
    bool Ready();
    bool Fail(const std::string& message);

    std::string directory_;
    std::string name_;
    std::string what_;
    std::shared_ptr<SaveFolder::Lock> lock_;
    /// Why this run does not write the file; empty while it does.
    std::string noWrite_;
    /// The last failure said, so that the same one again only counts.
    std::string lastFailure_;
};

} // namespace engine
