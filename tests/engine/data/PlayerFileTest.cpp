/*
 * Checks PlayerFile, which keeps one text file in the save folder: writing, reading with a size
 * limit, setting aside, removing, and what happens when the folder cannot be used. It shares with
 * SaveFile the lock on the folder and the count of failed writes, so several tests use both
 * classes. Where another game holds the lock, reading still works and whatever would change the
 * folder is refused.
 */
#include "engine/data/PlayerFile.h"
#include "engine/data/SaveFile.h"
#include "engine/data/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using engine::LogLevel;
using engine::PlayerFile;
using engine::SaveFile;
using engine::SaveFolder;
using facefall::test::LogCapture;
using facefall::test::TempDir;
using Status = SaveFolder::Read::Status;

TEST(PlayerFile, IsWrittenReadSetAsideAndRemovedBesideTheSave) {
    TempDir dir;
    // The last argument is the name that log lines give this file.
    PlayerFile file(dir.str(), "game.json", "kept game");
    EXPECT_EQ(file.Read(100).status, Status::Missing);
    ASSERT_TRUE(file.Write("first"));
    ASSERT_TRUE(file.Write("second"));
    const auto read = file.Read(100);
    EXPECT_EQ(read.status, Status::Done);
    EXPECT_EQ(read.text, "second");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"game.json"}) << "no temporary file stays";

    // The argument is the largest size accepted: the six bytes of "second" passed under 100 and
    // are refused under 5.
    const auto large = file.Read(5);
    EXPECT_EQ(large.status, Status::Bad);
    EXPECT_NE(large.reason.find("too large"), std::string::npos) << large.reason;
    {
        LogCapture log;
        file.SetAside("is broken", "a new game starts");
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].message.rfind("kept game " + file.Path() + " is broken; kept as ", 0), 0u)
            << log.entries[0].message;
    }
    auto entries = dir.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].rfind("game.json.corrupt-", 0), 0u);
    EXPECT_EQ(dir.Read(entries[0]), "second") << "kept aside byte for byte";

    ASSERT_TRUE(file.Write("third"));
    EXPECT_TRUE(file.Remove());
    EXPECT_TRUE(file.Remove()) << "a file already gone is removed";
    EXPECT_EQ(file.Read(100).status, Status::Missing);

    // The link points at the copy set aside above, which exists and can be read, so only its being
    // a link makes the read Bad.
    std::filesystem::create_symlink(dir.path() / entries[0], dir.path() / "game.json");
    EXPECT_EQ(file.Read(100).status, Status::Bad) << "a link is never followed";
}

TEST(PlayerFile, AFailedWriteIsSaidOnceAndEveryOneCounted) {
    TempDir dir;
    dir.Write("plainfile", "x");
    const long long before = SaveFolder::FailedWrites();
    LogCapture log;
    // A plain file stands where the folder should be, so no write can succeed, whatever the user's
    // rights.
    PlayerFile blocked((dir.path() / "plainfile").string(), "game.json", "kept game");
    EXPECT_FALSE(blocked.Write("lost"));
    EXPECT_FALSE(blocked.Write("lost again"));
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.entries[0].message.rfind("kept game: ", 0), 0u) << log.entries[0].message;
    // The count is static and other tests add to it, so only the difference is checked.
    EXPECT_EQ(SaveFolder::FailedWrites() - before, 2);
    EXPECT_EQ(SaveFile::FailedFlushes(), SaveFolder::FailedWrites()) << "one count for every file of the player's";
}

TEST(PlayerFile, OnAFolderAnotherGameHoldsItIsReadAndNeverWritten) {
    TempDir dir;
    dir.Write("game.json", "theirs");
    // A flock lock belongs to the open file, not to the process, so a descriptor opened here shuts
    // the classes out as another process would.
    const int other = ::open(dir.str().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    {
        LogCapture log;
        // The save file comes first and reports the lock; the PlayerFile opened after it on the
        // same folder adds no second error.
        SaveFile save(dir.str());
        PlayerFile file(dir.str(), "game.json", "kept game");
        EXPECT_FALSE(file.CanWrite());
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << "the save file says so, once";
        EXPECT_EQ(file.Read(100).text, "theirs");
        EXPECT_FALSE(file.Write("ours"));
        EXPECT_FALSE(file.Remove());
        file.SetAside("is broken", "a new game starts");
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"game.json"}) << "the other game's file is left alone";
        EXPECT_EQ(dir.Read("game.json"), "theirs");
    }
    ::close(other);
    // Closing the descriptor above gave the lock back.
    SaveFile save(dir.str());
    PlayerFile file(dir.str(), "game.json", "kept game");
    EXPECT_TRUE(file.Write("ours")) << "free again, and shared with the save file";
    // A descriptor of its own is needed to see the lock from outside.
    const int probe = ::open(dir.str().c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0) << "held by this game";
    ::close(probe);
}
