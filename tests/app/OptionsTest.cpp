/*
 * Checks how command-line arguments become options, which combinations are refused and which seed
 * a run gets. The tests hand ParseOptions a list of arguments and look at the options or at the
 * error text, where an empty error means the line was accepted. RunSeed and CheckLanguage work on
 * options already parsed. The language check depends on the resource root, which is global, so its
 * test changes the root and puts it back.
 */
#include "app/Options.h"

#include "engine/assets/Resources.h"

#include <gtest/gtest.h>

TEST(Options, ReadsEveryFlag) {
    const ParseResult r = ParseOptions({"--headless", "--frames", "120", "--seed", "42", "--resolution", "1125x2436",
                                        "--save-dir", "saves", "--assets", "art", "--script", "a.txt", "--state",
                                        "s.json", "--screenshot", "o.png", "--verbose"});
    // ASSERT ends the test here if parsing failed, since the values below would then say nothing
    // about the individual flags.
    ASSERT_EQ(r.error, "");
    const AppOptions& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.width, 1125);
    EXPECT_EQ(o.height, 2436);
    EXPECT_EQ(o.saveDir, "saves");
    EXPECT_EQ(o.assetsDir, "art");
    EXPECT_EQ(o.scriptFile, "a.txt");
    EXPECT_EQ(o.stateFile, "s.json");
    EXPECT_EQ(o.screenshotFile, "o.png");
    EXPECT_TRUE(o.verbose);
}

TEST(Options, WindowRunsWithoutASeedDealOtherPiecesHeadlessRunsStayReproducible) {
    EXPECT_EQ(RunSeed(ParseOptions({"--headless"}).options), 1u);
    EXPECT_EQ(RunSeed(ParseOptions({"--headless", "--seed", "7"}).options), 7u);
    // A given 0 must come back as 0 and not be mistaken for a missing seed.
    EXPECT_EQ(RunSeed(ParseOptions({"--seed", "0"}).options), 0u) << "a given seed holds in a window";
    const AppOptions window = ParseOptions({}).options;
    const uint64_t a = RunSeed(window), b = RunSeed(window), c = RunSeed(window);
    // Fails only when all three seeds agree, so two that happen to match do not break the test.
    EXPECT_FALSE(a == b && b == c) << "three launches, one seed: " << a;
}

TEST(Options, Defaults) {
    const AppOptions window = ParseOptions({}).options;
    EXPECT_FALSE(window.headless);
    EXPECT_EQ(window.frames, 0); // until the window closes
    EXPECT_EQ(window.width, 1080);
    EXPECT_EQ(window.height, 1920);
    // A headless run has no window whose closing could end it, so without --frames it gets a limit
    // of 300.
    EXPECT_EQ(ParseOptions({"--headless"}).options.frames, 300);
    EXPECT_FALSE(ParseOptions({"--script", "s.txt"}).error.empty()) << "scripts run headless";
    EXPECT_TRUE(ParseOptions({"--help"}).options.help);
    EXPECT_TRUE(ParseOptions({"--version"}).options.version);
    EXPECT_FALSE(ParseOptions({}).options.verbose);
    // The field is optional and so has three states: unset here, or true or false once a flag was
    // given.
    EXPECT_FALSE(ParseOptions({}).options.nextPreview.has_value()) << "the options file decides";
}

TEST(Options, PreviewFlagsSwitchTheNextPieceOffAndOnTheLastWinning) {
    // Comparing an optional with false also fails when it is unset, so this proves the flag was
    // recorded and not merely left at a default.
    EXPECT_EQ(ParseOptions({"--no-preview"}).options.nextPreview, false);
    EXPECT_EQ(ParseOptions({"--preview"}).options.nextPreview, true);
    EXPECT_EQ(ParseOptions({"--preview", "--no-preview"}).options.nextPreview, false);
}

TEST(Options, AutoplayRunsUntilItsGamesAreOver) {
    const AppOptions o = ParseOptions({"--headless", "--autoplay", "50", "--autoplay-continues", "0"}).options;
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.autoplayGames, 50);
    EXPECT_EQ(o.autoplayContinues, 0);
    EXPECT_EQ(o.frames, 0) << "no 300-frame limit";
    // Autoplay replaces the headless default of 300 with 0, yet an explicit --frames still holds.
    EXPECT_EQ(ParseOptions({"--headless", "--autoplay", "2", "--frames", "9"}).options.frames, 9);
    EXPECT_EQ(ParseOptions({"--autoplay", "0"}).error, "") << "a demo in the window until it is closed";
    // Without --autoplay-continues the count is 1, which shows that the 0 read above came from the
    // flag.
    EXPECT_EQ(ParseOptions({"--autoplay", "3"}).options.autoplayContinues, 1);
}

TEST(Options, BadCommandLinesAreRefused) {
    // Covers unknown flags and bare words, missing or empty values, numbers out of range or with
    // trailing text, and flags that do not go together. 2027-1-4 names a real day but lacks the
    // zero padding, while 2027-02-30 has the right form and no such day.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"headless"},
        {"--frames"},
        {"--frames", "0"},
        {"--frames", "-3"},
        {"--frames", "12abc"},
        {"--seed", "x"},
        {"--resolution", "1080"},
        {"--resolution", "0x1920"},
        {"--resolution", "1080x"},
        {"--resolution", "99999x10"},
        {"--screenshot"},
        {"--assets", ""},
        {"--autoplay", "-1"},
        {"--autoplay-continues", "x"},
        {"--headless", "--autoplay", "0"}, // without end, so it needs --frames
        {"--headless", "--autoplay", "1", "--script", "s.txt"},
        {"--headless", "--frame-times", "t.json"}, // headless frames draw nothing
        {"--daily"},
        {"--daily", "2027-02-30"},
        {"--daily", "today"},
        {"--daily", "2027-1-4"},
        {"--headless", "--watch"}, // headless, --script best-game.txt replays it
        {"--watch", "--autoplay", "1"},
    };
    for (const auto& args : bad) {
        const ParseResult r = ParseOptions(args);
        // Prints the first two arguments to identify the failing case; the size test keeps a
        // one-argument line from reading args[1].
        EXPECT_FALSE(r.error.empty()) << args[0] << (args.size() > 1 ? " " + args[1] : "");
    }
}

TEST(Options, DailyTakesADayOfTheCalendar) {
    // 2028 is a leap year and 2027 is not, so the same day is accepted here and refused below,
    // where the message must also name the expected form.
    EXPECT_EQ(ParseOptions({"--daily", "2028-02-29"}).options.daily, "2028-02-29");
    EXPECT_EQ(ParseOptions({}).options.daily, "") << "a normal game";
    EXPECT_NE(ParseOptions({"--daily", "2027-02-29"}).error.find("YYYY-MM-DD"), std::string::npos);
}

TEST(Options, LanguageTakesACodeOfTheTable) {
    EXPECT_EQ(ParseOptions({"--language", "pt-BR"}).options.language, "pt-BR");
    EXPECT_EQ(ParseOptions({}).options.language, "") << "the player's choice, else the system's";
    // ParseOptions refuses these by itself, without CheckLanguage: path characters, a space, a
    // semicolon, a non-ASCII letter and a code of 36 characters.
    for (const std::string& bad : std::vector<std::string>{"../Fonts", "ja jp", "ja;x", "é", std::string(36, 'a')})
        EXPECT_FALSE(ParseOptions({"--language", bad}).error.empty()) << bad;
    EXPECT_FALSE(ParseOptions({"--language"}).error.empty());

    // Kept so that tests running later in the same process find the root they expect.
    const std::string previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(FACEFALL_BINARY_DIR "/assets");
    // Apart from ja, these are not spelled as in the list expected below, so the check has to
    // allow for another region, a missing one, an underscore and upper case.
    for (const char* good : {"ja", "zh-HK", "pt", "de_AT", "EN"})
        EXPECT_EQ(CheckLanguage(ParseOptions({"--language", good}).options), "") << good;
    // The form of tlh is acceptable to the parser, so it is the table that turns it down. The
    // message must quote the code and list the languages on offer.
    const std::string unknown = CheckLanguage(ParseOptions({"--language", "tlh"}).options);
    EXPECT_NE(unknown.find("\"tlh\""), std::string::npos) << unknown;
    EXPECT_NE(unknown.find("en, zh-CN, zh-TW, ja, ko, es, fr, de, pt-BR"), std::string::npos) << unknown;
    engine::Resources::SetRoot(FACEFALL_SOURCE_DIR "/tests");
    // The same ja passed under the assets root, so only the change of root can cause this error.
    EXPECT_NE(CheckLanguage(ParseOptions({"--language", "ja"}).options), "") << "no table to check against";
    engine::Resources::SetRoot(previousRoot);
}
