/*
 * Checks SaveFile, a store of typed values under string keys that is read from JSON when opened,
 * changed in memory and written back by Flush. Most tests put chosen bytes or objects into a
 * temporary folder, open a SaveFile on it and then look at three things: the values, the log and
 * the folder's entries. Opening does more than read: it takes the lock on the folder, clears
 * temporary files left behind and sets aside what cannot be used. What is on disk is often checked
 * through a second SaveFile on the same folder, which sees only what was flushed.
 */
#include "engine/data/SaveFile.h"
#include "engine/data/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using engine::LogLevel;
using engine::SaveFile;
using facefall::test::LogCapture;
using facefall::test::TempDir;

TEST(SaveFile, EveryTypeSurvivesAFlushAndAReopen) {
    TempDir dir;
    {
        // The block ends the first object before the second opens, so the values below can only
        // come from the disk.
        SaveFile file(dir.str());
        file.Save<int>("min", INT_MIN);
        file.Save<int>("max", INT_MAX);
        file.Save<bool>("off", false);
        file.Save<float>("tenth", 0.1f);
        file.Save<float>("whole", 2.0f);
        file.Save<std::string>("text", "quote \" back\\slash\nnew line, 最佳");
        // Saved without naming a type, a literal must go in as text. A pointer also converts to
        // bool, and a bool stored here would make the load below give its default "x".
        file.Save("empty", "");
        ASSERT_TRUE(file.Flush());
    }
    SaveFile again(dir.str());
    // Each default differs from the value saved, so a lost key cannot pass for a kept one.
    EXPECT_EQ(again.Load<int>("min", 0), INT_MIN);
    EXPECT_EQ(again.Load<int>("max", 0), INT_MAX);
    EXPECT_EQ(again.Load<bool>("off", true), false);
    EXPECT_EQ(again.Load<float>("tenth", 0), 0.1f);
    EXPECT_EQ(again.Load<float>("whole", 0), 2.0f);
    EXPECT_EQ(again.Load<std::string>("text", ""), "quote \" back\\slash\nnew line, 最佳");
    EXPECT_EQ(again.Load<std::string>("empty", "x"), "");
    // The file is plain JSON, readable by anything, floats in their short form.
    auto json = nlohmann::json::parse(dir.Read("save.json"));
    EXPECT_TRUE(json.is_object());
    // Widened to a double, 0.1f would print as 0.10000000149011612; the comma in the search makes
    // sure that the number ends after 0.1.
    EXPECT_NE(dir.Read("save.json").find("\"tenth\": 0.1,"), std::string::npos);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"save.json"}) << "no temporary file is left";
}

TEST(SaveFile, MissingKeysAndValuesOfAnotherTypeGiveTheDefault) {
    TempDir dir;
    // The numbers sit just past the limits: 4294967296 is 2^32, -2147483649 one below the smallest
    // int, 1e39 above the largest float (about 3.4e38) and 1e309 above the largest double (about
    // 1.8e308).
    dir.Write("save.json", R"({"i": 7, "b": true, "f": 1.5, "s": "text", "n": null, "a": [1, 2],
                               "o": {"deep": {"i": 3}}, "big": 4294967296, "neg": -2147483649,
                               "huge": 1e309, "low": -1e309, "long": )" +
                               std::string(400, '7') + R"(, "wide": 1e39, "in": [1, 1e999],
                               "str": "1e309"})");
    LogCapture log;
    SaveFile file(dir.str());
    // Checked before any value is loaded: opening says nothing about types, since only a Load
    // tells which type is wanted.
    EXPECT_EQ(log.entries.size(), 0u) << "odd values are not an error of the file";

    struct Case {
        const char* key;
        int asInt;
        bool asBool;
        float asFloat;
        std::string asString;
    };
    // Defaults asked for: int -1, bool false, float -1, string "-".
    const Case cases[] = {
        {"i", 7, false, 7.0f, "-"},      // an integer also reads as a float
        {"b", -1, true, -1.0f, "-"},     //
        {"f", -1, false, 1.5f, "-"},     // a fraction is not an integer
        {"s", -1, false, -1.0f, "text"}, //
        {"n", -1, false, -1.0f, "-"},    // null, arrays, objects: not a stored type
        {"a", -1, false, -1.0f, "-"},    //
        {"o", -1, false, -1.0f, "-"},    //
        {"deep", -1, false, -1.0f, "-"}, // nested keys are not top-level keys
        // Beyond 32 bits: held to the int's limit, a float as it is.
        {"big", INT_MAX, false, 4294967296.0f, "-"},
        {"neg", INT_MIN, false, -2147483649.0f, "-"},
        {"wide", INT_MAX, false, -1.0f, "-"}, // beyond a float too
        // No double holds these: only their own keys fall back.
        {"huge", -1, false, -1.0f, "-"},
        {"low", -1, false, -1.0f, "-"},
        {"long", -1, false, -1.0f, "-"},
        {"in", -1, false, -1.0f, "-"},
        {"str", -1, false, -1.0f, "1e309"}, // a string that looks like one is left alone
        {"absent", -1, false, -1.0f, "-"},
    };
    // Every key is asked for as all four types, so a value must answer to its own and give the
    // default for the rest.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(file.Load<int>(c.key, -1), c.asInt);
        EXPECT_EQ(file.Load<bool>(c.key, false), c.asBool);
        EXPECT_EQ(file.Load<float>(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(file.Load<std::string>(c.key, "-"), c.asString);
    }
}

namespace {
/// The names in `dir` that start with "save.json.corrupt-".
std::vector<std::string> KeptCopies(const TempDir& dir) {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the start of the name, so this is a
    // test for the prefix.
    for (const auto& name : dir.Entries())
        if (name.rfind("save.json.corrupt-", 0) == 0) out.push_back(name);
    return out;
}
} // namespace

TEST(SaveFile, AStringThatCannotBeReadCostsOnlyItsOwnKey) {
    // The raw strings hold JSON escapes that the reader has to decode, the others the broken bytes
    // themselves.
    const std::pair<const char*, std::string> cases[] = {
        {"lone high surrogate", R"("\ud800")"},
        {"lone low surrogate", R"("\udc00")"},
        {"high surrogate before a letter", R"("\ud83dx")"},
        {"high surrogate before a second high one", R"("\ud83d\ud83d")"},
        {"invalid UTF-8", "\"\xc3\x28\""},
        {"overlong UTF-8", "\"\xc0\xaf\""},
        {"surrogate in UTF-8", "\"\xed\xa0\x80\""},
        {"past U+10FFFF", "\"\xf4\x90\x80\x80\""},
        {"cut UTF-8", "\"\xe2\x82\""},
        {"raw control character", "\"a\tb\""},
        {"unknown escape", R"("\q")"},
    };
    for (const auto& [name, bad] : cases) {
        SCOPED_TRACE(name);
        // Each bad string stands once as a value and once as a key, so the eleven cases make 22
        // files.
        for (const char* where : {"value", "key"}) {
            SCOPED_TRACE(where);
            TempDir dir;
            // The file opens with a byte order mark, which must not count as broken. Sound keys
            // stand on both sides of the bad one, so reading must go on after it, and SMILE holds
            // a proper surrogate pair, the escapes for U+1F600.
            const std::string bytes = std::string("\xef\xbb\xbf{\"USER_BEST_SCORE\": 120, ") +
                                      (std::string(where) == "key" ? bad + ": 1" : "\"UNKNOWN\": " + bad) +
                                      R"(, "SMILE": "\ud83d\ude00", "HEART_BUTTON_COUNT": 3})";
            dir.Write("save.json", bytes);
            LogCapture log;
            SaveFile file(dir.str());
            // The one entry is there before any Load: the damage is found and reported while
            // opening, as a warning and not an error.
            ASSERT_EQ(log.entries.size(), 1u);
            EXPECT_EQ(log.Count(LogLevel::Warning), 1);
            EXPECT_EQ(file.Load<int>("USER_BEST_SCORE", 0), 120);
            EXPECT_EQ(file.Load<int>("HEART_BUTTON_COUNT", 0), 3);
            EXPECT_EQ(file.Load<std::string>("SMILE", ""), "\xf0\x9f\x98\x80");
            // Both forms end here with the default: as a value the bad string was dropped, as a
            // key it left no UNKNOWN behind.
            EXPECT_EQ(file.Load<std::string>("UNKNOWN", "default"), "default");
            EXPECT_EQ(log.entries.size(), 1u) << "the key is said once";
            const auto kept = KeptCopies(dir);
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(dir.Read(kept[0]), bytes) << "the file as it was is kept byte for byte";
            EXPECT_NE(log.entries[0].message.find(kept[0]), std::string::npos) << log.entries[0].message;
            EXPECT_EQ(dir.Read("save.json"), bytes) << "reading replaces nothing";
            ASSERT_TRUE(file.Flush());
            EXPECT_EQ(SaveFile(dir.str()).Load<int>("USER_BEST_SCORE", 0), 120);
            // The flushed file holds only the sound keys, so opening it again makes no second
            // copy.
            EXPECT_EQ(KeptCopies(dir).size(), 1u);
        }
    }
}

TEST(SaveFile, AWholeNumberInAnotherFormIsReadAsThatIntegerAndAnythingElseIsKeptAndSaid) {
    struct Case {
        const char* name;
        std::string json;
        int read;
        bool said; // a warning, and a copy of the file as it was
    };
    // `read` is what Load gives with a default of 7, so a 7 there means that the value could not
    // be used. A change of form that loses nothing passes in silence. Holding 12345678901 to the
    // largest int loses something, so it is said and a copy kept.
    const Case cases[] = {
        {"integer", "1234", 1234, false},
        {"with a fraction of zero", "1234.0", 1234, false},
        {"with an exponent", "1.234e3", 1234, false},
        {"in a string", R"("1234")", 1234, false},
        {"negative in a string", R"("-5")", -5, false},
        {"beyond 16777216, exactly", "16777217.0", 16777217, false},
        {"beyond 32 bits", "12345678901", INT_MAX, true},
        {"beyond 32 bits in a string", R"("-12345678901")", INT_MIN, true},
        {"a fraction", "12.5", 7, true},
        {"text", R"("abc")", 7, true},
        {"a boolean", "true", 7, true},
        {"null", "null", 7, true},
        {"an array", "[1234]", 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string bytes = R"({"USER_BEST_SCORE": )" + c.json + "}";
        dir.Write("save.json", bytes);
        LogCapture log;
        SaveFile file(dir.str());
        EXPECT_EQ(file.Load<int>("USER_BEST_SCORE", 7), c.read);
        // The second load must give the same value and add neither a warning nor a copy.
        EXPECT_EQ(file.Load<int>("USER_BEST_SCORE", 7), c.read);
        const auto kept = KeptCopies(dir);
        EXPECT_EQ(log.Count(LogLevel::Warning), c.said ? 1 : 0) << "once, however often it is read";
        ASSERT_EQ(kept.size(), c.said ? 1u : 0u);
        // The remaining checks look into the copy and the warning, which exist only where
        // something was said.
        if (!c.said) continue;
        EXPECT_EQ(dir.Read(kept[0]), bytes);
        EXPECT_NE(log.entries.at(0).message.find("\"USER_BEST_SCORE\""), std::string::npos);
        EXPECT_NE(log.entries.at(0).message.find(kept[0]), std::string::npos);
    }
}

TEST(SaveFile, ALinkIsNeverFollowedAndAFifoNeverWaitedOn) {
    TempDir dir;
    TempDir outside;
    outside.Write("target.json", R"({"USER_BEST_SCORE": 500})");
    // The target is a sound save, so following the link would give 500 below instead of the
    // default 0.
    std::filesystem::create_symlink(outside.path() / "target.json", dir.path() / "save.json");
    {
        LogCapture log;
        SaveFile file(dir.str());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_NE(log.entries.at(0).message.find("symbolic link"), std::string::npos);
        EXPECT_EQ(file.Load<int>("USER_BEST_SCORE", 0), 0);
        file.Save<int>("USER_BEST_SCORE", 9);
        ASSERT_TRUE(file.Flush());
    }
    // The flush made a new file under the name that the link had left free; written through the
    // link, it would have changed this one.
    EXPECT_EQ(outside.Read("target.json"), R"({"USER_BEST_SCORE": 500})") << "the target is neither read nor written";
    const auto kept = KeptCopies(dir);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / kept[0])) << "the link itself is set aside";
    // symlink_status looks at the entry itself, where status would follow a link and report its
    // target as a regular file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.path() / "save.json")));

    TempDir fifo;
    // An ordinary open of a FIFO for reading waits until someone opens it for writing, so a plain
    // open would hang the test at the constructor below.
    ASSERT_EQ(::mkfifo((fifo.path() / "save.json").c_str(), 0644), 0);
    LogCapture log;
    SaveFile file(fifo.str()); // returns at once: nobody writes to the FIFO
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(KeptCopies(fifo).size(), 1u);
}

TEST(SaveFile, AFileThatCannotBeReadIsLeftAsItIsAndNothingIsSaved) {
    // Root passes over the permission bits, so taking them away would not make the file
    // unreadable.
    if (::geteuid() == 0)
        GTEST_SKIP() << "as root every file can be read; tests/app/save_file_test.sh runs this as nobody";
    TempDir dir;
    const std::string bytes = R"({"USER_BEST_SCORE": 500})";
    dir.Write("save.json", bytes);
    ::chmod((dir.path() / "save.json").c_str(), 0);
    LogCapture log;
    SaveFile file(dir.str());
    // Unlike a broken file, one that cannot be read is not moved aside. Its content is unknown and
    // may be good, so saving is given up altogether.
    EXPECT_FALSE(file.CanSave());
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NE(log.entries[0].message.find("will not save"), std::string::npos);
    // The value goes into memory only; the flush must refuse, or it would replace the 500 nobody
    // could read.
    file.Save<int>("USER_BEST_SCORE", 9);
    EXPECT_FALSE(file.Flush());
    ::chmod((dir.path() / "save.json").c_str(), 0644);
    // The mode was given back first, since the test could not read the file without it.
    EXPECT_EQ(dir.Read("save.json"), bytes);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"save.json"});
}

TEST(SaveFile, TheSameFailureAgainOnlyCounts) {
    TempDir dir;
    dir.Write("plainfile", "x");
    // Opened before the capture starts, so the one error counted below comes from the flushes.
    SaveFile blocked((dir.path() / "plainfile").string());
    const long long before = SaveFile::FailedFlushes();
    LogCapture log;
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(blocked.Flush());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // The log falls silent after the first failure but the counter does not: five flushes, one
    // line, five counted.
    EXPECT_EQ(SaveFile::FailedFlushes() - before, 5);
}

TEST(SaveFile, ABrokenFileIsKeptAsideReportedOnceAndTheDefaultsApply) {
    // The array and the number are sound JSON but not an object, and in "two objects" the first
    // would parse by itself. The binary case gives its length, 18, because a string made from the
    // pointer alone would end at the first zero byte. The last one opens 100000 arrays, enough to
    // exhaust the stack of a parser that calls itself for each level.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"blank", " \n\t"},
        {"truncated", R"({"USER_BEST_SCORE": 12, "BOOM_BUT)"},
        {"not JSON", "best score = 12"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18)},
        {"array", "[1, 2, 3]"},
        {"number", "42"},
        {"two objects", "{} {}"},
        {"trailing comma", R"({"a": 1,})"},
        {"deeply nested", R"({"a": )" + std::string(100000, '[')},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        dir.Write("save.json", bytes);
        LogCapture log;
        SaveFile file(dir.str());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(log.entries.size(), 1u);
        EXPECT_TRUE(file.Values().empty());
        // Nothing is rescued from a file broken as a whole: the truncated one still shows a score
        // of 12, yet the default 5 comes back.
        EXPECT_EQ(file.Load<int>("USER_BEST_SCORE", 5), 5);

        auto entries = dir.Entries();
        // One entry means that the file was renamed and save.json is gone. With a single bad key,
        // as in the earlier test, it is copied and stays in place.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].rfind("save.json.corrupt-", 0), 0u) << entries[0];
        EXPECT_EQ(dir.Read(entries[0]), bytes) << "the broken file is kept byte for byte";
        // The EXPECTs above do not stop the test, so the log may be empty here.
        if (!log.entries.empty()) {
            EXPECT_NE(log.entries[0].message.find(entries[0]), std::string::npos);
        }

        // The next save starts a clean file beside the kept one.
        file.Save<int>("USER_BEST_SCORE", 9);
        ASSERT_TRUE(file.Flush());
        EXPECT_EQ(SaveFile(dir.str()).Load<int>("USER_BEST_SCORE", 0), 9);
        // The new save and the broken file that was kept.
        EXPECT_EQ(dir.Entries().size(), 2u);
    }
}

TEST(SaveFile, SecondCorruptFileInTheSameSecondDoesNotOverwriteTheFirstKeptOne) {
    TempDir dir;
    LogCapture log;
    dir.Write("save.json", "first");
    // Opening moves "first" aside, which frees the name for the next broken file. The second copy
    // then has to find a name of its own, even where the time in it would be the same.
    SaveFile a(dir.str());
    dir.Write("save.json", "second");
    SaveFile b(dir.str());
    auto entries = dir.Entries();
    ASSERT_EQ(entries.size(), 2u);
    std::vector<std::string> kept{dir.Read(entries[0]), dir.Read(entries[1])};
    // The names do not tell which copy came first, so the contents are sorted before they are
    // compared.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first", "second"}));
}

TEST(SaveFile, ChangesAreMemoryOnlyUntilFlushed) {
    TempDir dir;
    SaveFile file(dir.str());
    file.Save<int>("k", 1);
    EXPECT_EQ(file.Load<int>("k", 0), 1);
    // A second object reads the disk, where the key does not exist yet, though the first object
    // already answers with 1.
    EXPECT_FALSE(SaveFile(dir.str()).HasKey("k"));
    file.Flush();
    file.Save<int>("k", 2);
    file.DeleteKey("other");
    // Neither the 2 nor the deletion of a key that was never there has been flushed, so the disk
    // still says 1.
    EXPECT_EQ(SaveFile(dir.str()).Load<int>("k", 0), 1);
    // A value saved under an existing key replaces it whatever its type.
    file.Save<bool>("k", true);
    // The type goes with the value: once a bool is stored, asking for an int gives the default,
    // not 1.
    EXPECT_EQ(file.Load<int>("k", -1), -1);
    EXPECT_TRUE(file.Load<bool>("k", false));
}

TEST(SaveFile, NonFiniteFloatIsRefusedAndTheOldValueKept) {
    TempDir dir;
    SaveFile file(dir.str());
    file.Save<float>("f", 1.0f);
    LogCapture log;
    // JSON has no number for NaN or infinity, so neither could be written and read back. Each
    // attempt gives its own warning and leaves the 1.0 in place.
    file.Save<float>("f", std::nanf(""));
    file.Save<float>("f", INFINITY);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_EQ(file.Load<float>("f", 0), 1.0f);
}

TEST(SaveFile, FlushCreatesAMissingFolderAndReportsAFolderItCannotUse) {
    TempDir dir;
    // Neither "a" nor "a/b" exists. Opening accepts that, and the flush has to create both levels.
    SaveFile nested((dir.path() / "a" / "b").string());
    nested.Save<int>("k", 3);
    EXPECT_TRUE(nested.Flush());
    EXPECT_EQ(SaveFile((dir.path() / "a" / "b").string()).Load<int>("k", 0), 3);

    dir.Write("plainfile", "x");
    LogCapture log;
    // Opening under a plain file and then flushing gives one error in all.
    SaveFile blocked((dir.path() / "plainfile").string());
    blocked.Save<int>("k", 4);
    EXPECT_FALSE(blocked.Flush());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(blocked.Load<int>("k", 0), 4) << "memory is kept after a failed write";
}

TEST(SaveFile, AFolderWhereTheFileShouldBeIsMovedAside) {
    TempDir dir;
    // A file cannot take a name that a folder holds, so the flush below works only because opening
    // has moved the folder away.
    std::filesystem::create_directory(dir.path() / "save.json");
    LogCapture log;
    SaveFile file(dir.str());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    file.Save<int>("k", 1);
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(SaveFile(dir.str()).Load<int>("k", 0), 1);
}

TEST(SaveFile, DefaultDirectoryFollowsTheOverride) {
    TempDir dir;
    // The override is static and would reach into later tests, so the last line sets it back.
    SaveFile::SetDefaultDirectory(dir.str());
    EXPECT_EQ(SaveFile::DefaultDirectory(), dir.str());
    // Built without a folder, the object takes the default one, and the file name is save.json.
    SaveFile file;
    EXPECT_EQ(file.FilePath(), (dir.path() / "save.json").string());
    SaveFile::SetDefaultDirectory("");
}

namespace {
/// Another running game: the folder locked through a descriptor this process's SaveFiles
/// know nothing of, as a second process would hold it.
struct OtherGame {
    // Owned by the struct. A flock lock belongs to the open file behind the descriptor, so it
    // shuts out other descriptors even within this process.
    int fd;
    explicit OtherGame(const TempDir& dir) : fd(::open(dir.str().c_str(), O_RDONLY | O_DIRECTORY)) {
        // LOCK_NB makes a lock held elsewhere fail at once instead of waiting. The check sits in
        // the constructor, so creating the struct also proves that the folder was free.
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    // Closing the descriptor gives the lock back; no unlock is needed.
    ~OtherGame() { ::close(fd); }
};
} // namespace

TEST(SaveFile, ASecondGameOnALockedFolderReadsButNeverWrites) {
    TempDir dir;
    dir.Write("save.json", R"({"USER_BEST_SCORE": 120})");
    // Taken before any SaveFile opens the folder, so the ones below come second and may only read.
    OtherGame other(dir);
    LogCapture log;
    SaveFile second(dir.str());
    EXPECT_FALSE(second.CanSave());
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "said once at start";
    EXPECT_NE(log.entries.at(0).message.find("in use by another running Facefall"), std::string::npos);
    // The lock covers the folder and not a single file, so another file name in it is refused as
    // well.
    SaveFile options(dir.str(), "options.json");
    EXPECT_FALSE(options.CanSave());
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "said once for the folder, not once for each file in it";
    EXPECT_EQ(second.Load<int>("USER_BEST_SCORE", 0), 120);
    // Memory still takes the value; only the flush is refused.
    second.Save<int>("USER_BEST_SCORE", 7);
    EXPECT_FALSE(second.Flush());
    EXPECT_EQ(log.Count(LogLevel::Error), 2) << "each refused save says so";
    EXPECT_EQ(dir.Read("save.json"), R"({"USER_BEST_SCORE": 120})") << "the first game's file is untouched";
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"save.json"});

    // A broken file is the other game's to keep aside: the second one leaves it.
    dir.Write("save.json", "{broken");
    // Moving a broken file aside is a change to the folder too, so without the lock it stays where
    // it is and the default applies.
    SaveFile third(dir.str());
    EXPECT_EQ(third.Load<int>("USER_BEST_SCORE", 0), 0);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"save.json"});
}

TEST(SaveFile, SaveFilesOfOneGameShareTheFolderAndTheLockGoesWithTheLast) {
    TempDir dir;
    {
        SaveFile first(dir.str());
        // Two separate locks on one folder would shut each other out even within a process, so
        // both objects have to rest on the same one.
        SaveFile second(dir.str());
        EXPECT_TRUE(first.CanSave());
        EXPECT_TRUE(second.CanSave());
        second.Save<int>("k", 2);
        EXPECT_TRUE(second.Flush());
        // A descriptor opened here stands for the other process.
        const int fd = ::open(dir.str().c_str(), O_RDONLY | O_DIRECTORY);
        EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << "another process would find the folder locked";
        ::close(fd);
    }
    // The constructor expects to get the lock, so this line is the check: a lock still held would
    // fail the test.
    OtherGame other(dir); // free again once both are gone
}

TEST(SaveFile, TemporaryFilesOfKilledRunsGoAtStartAndPlantedLinksAreNeverWrittenThrough) {
    TempDir dir;
    TempDir outside;
    outside.Write("victim", "precious");
    dir.Write("save.json", R"({"k": 1})");
    // Leftovers with and without a suffix, one of another file in the folder, and a link that only
    // looks like one.
    dir.Write("save.json.tmp", "half a save");
    dir.Write("save.json.tmp-4242-7", "another half");
    dir.Write("options.json.tmp-4242-8", "half the options");
    std::filesystem::create_symlink(outside.path() / "victim", dir.path() / "save.json.tmp-link");
    {
        LogCapture log;
        SaveFile file(dir.str());
        EXPECT_EQ(log.entries.size(), 0u);
        // Opening save.json clears the leftovers of options.json too. The link goes as an entry;
        // its target is checked at the end.
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"save.json"});
        // Links planted while the game runs, at the names flushes used to take.
        std::filesystem::create_symlink(outside.path() / "victim", dir.path() / "save.json.tmp");
        // Names made of this process's id and a small counter can be foretold, so a flush that
        // opened such a name and followed the link would write into the victim.
        for (int n = 0; n < 4; ++n)
            std::filesystem::create_symlink(
                outside.path() / "victim",
                dir.path() / ("save.json.tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n)));
        file.Save<int>("k", 2);
        // The flush must succeed with all five links in place, neither using nor stumbling over
        // them.
        ASSERT_TRUE(file.Flush());
    }
    EXPECT_EQ(outside.Read("victim"), "precious");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.path() / "save.json")));
    // Opening the folder once more for this check is also the start that clears the planted links,
    // so it has to come before the entries are counted.
    EXPECT_EQ(SaveFile(dir.str()).Load<int>("k", 0), 2);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"save.json"}) << "the next start removes the links";
}
