/*
 * Checks the script language from text to effect: ParseScript turns lines into commands,
 * ScriptSeed and ScriptResolution read the header values out of them, and RunScript plays them
 * into an engine. Most tests stop at the parsed commands or at the exact error message, which
 * includes the line number. The last one runs a script against a real game fixture and looks at
 * the piece it dropped. Tests that parse twice reuse one command list, so they also rely on each
 * parse replacing what the list held.
 */
#include "app/Script.h"

#include "game/playfield/GameViewController.h"
#include "support/game/GameFixture.h"

#include <gtest/gtest.h>

namespace {
// Gives an empty string when the text parses, so a bad line that is wrongly accepted shows up as a
// mismatch with the expected message.
std::string ErrorOf(const std::string& text) {
    std::vector<ScriptCommand> commands;
    std::string error;
    return ParseScript(text, commands, error) ? std::string() : error;
}
} // namespace

TEST(Script, ReadsCommandsAndNumbers) {
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseScript("# comment\nwait 1e-320\nframes 86400\ntap 540 -3.5e2 # trailing\n"
                            "spawn 21 16 1e6\nclick BoomButton\nstate out dir/s.json\n",
                            commands, error))
        << error;
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_EQ(commands[0].line, 2);
    // 1e-320 is below the normal range of a double, and C conversion functions may flag it as a
    // range error just as they do 1e309. Only the overflow is to be refused.
    EXPECT_GT(commands[0].numbers[0], 0.0) << "a value too small for a double is still a number";
    EXPECT_EQ(commands[2].numbers[1], -350.0);
    EXPECT_EQ(commands[3].numbers[1], 16.0);
    // The argument is the rest of the line as one text, so a path may contain a space.
    EXPECT_EQ(commands[5].text[0], "out dir/s.json");
}

TEST(Script, ReadsARecordingsSeedFramesKeysAndFingers) {
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseScript("# a recording\nseed 18446744073709551615\nframe 0.016713\npress submit\n"
                            "release cancel\ndown 10.5 20.25 3\nup 10.5 20.25\n",
                            commands, error))
        << error;
    // This is 2^64 - 1. Read through a double it would round up to 2^64, which no longer fits the
    // type.
    EXPECT_EQ(ScriptSeed(commands), 18446744073709551615ull) << "exact, past a double's 53 bits";
    EXPECT_EQ(commands[1].numbers[0], 0.016713);
    EXPECT_EQ(KeyFromName(commands[2].text[0]), engine::Key::Submit);
    // The pointer number is optional and no default is filled in: the count of numbers tells
    // whether the line named one.
    EXPECT_EQ(commands[4].numbers.size(), 3u);
    EXPECT_EQ(commands[5].numbers.size(), 2u);
    ASSERT_TRUE(ParseScript("wait 1\n", commands, error));
    // The list still held a seed from the parse above, so this also fails if old commands are
    // kept.
    EXPECT_FALSE(ScriptSeed(commands));
}

TEST(Script, RefusesBadLinesWithTheirNumber) {
    // Each pair is a script and its whole message. Several sit right at a limit: 5184000 frames is
    // 86400 s at 60 a second, and the larger seed is one past the 64-bit maximum. "0x960" is
    // refused as a width of 0, not read as hexadecimal. Of two byte order marks only the first is
    // skipped, so the second becomes part of the command word.
    const std::pair<const char*, const char*> cases[] = {
        {"jump 1", "line 1: unknown command \"jump\""},
        {"frames 2\nwait", "line 2: \"wait\" takes 1 number"},
        {"wait 1 2", "line 1: \"wait\" takes 1 number"},
        {"wait abc", "line 1: \"abc\" is not a number"},
        {"wait nan", "line 1: \"nan\" is not a number"},
        {"wait 1e309", "line 1: \"1e309\" is not a number"},
        {"wait -1", "line 1: \"wait\" needs a duration of 0 to 86400 s (24 h)"},
        {"wait 86401", "line 1: \"wait\" needs a duration of 0 to 86400 s (24 h)"},
        {"frames 1.5", "line 1: \"frames\" needs a whole number first"},
        {"frames 1e19", "line 1: \"frames\" runs at most 5184000 frames (24 h)"},
        {"spawn 22 0 0", "line 1: a level is 1 to 21"},
        {"down 1e300 5", "line 1: a coordinate is at most 1000000 pixels from the origin"},
        {"spawn 3 0 -2e6", "line 1: a coordinate is at most 1000000 pixels from the origin"},
        {"click", "line 1: \"click\" needs an argument"},
        {"frame -0.1", "line 1: \"frame\" needs a duration of 0 to 86400 s (24 h)"},
        {"down 1 2 3 4", "line 1: \"down\" takes 2 or 3 numbers"},
        {"up 1 2 10", "line 1: a pointer is a whole number from 0 to 9"},
        {"move 1 2 0.5", "line 1: a pointer is a whole number from 0 to 9"},
        {"press up", "line 1: no key \"up\" (left, right, submit, cancel, pause)"},
        {"release", "line 1: \"release\" needs an argument"},
        {"seed -4", "line 1: \"seed\" needs a whole number, not \"-4\""},
        {"seed 18446744073709551616", "line 1: \"seed\" needs a whole number, not \"18446744073709551616\""},
        {"wait 1\nseed 3", "line 2: \"seed\" comes before every other command"},
        {"frames 0x10", "line 1: \"0x10\" is not a number"},
        {"wait 0x1p-2", "line 1: \"0x1p-2\" is not a number"},
        {"wait inf", "line 1: \"inf\" is not a number"},
        {"resolution 540", "line 1: \"resolution\" needs WxH (1 to 8192 each), not \"540\""},
        {"resolution 0x960", "line 1: \"resolution\" needs WxH (1 to 8192 each), not \"0x960\""},
        {"wait 1\nresolution 540x960", "line 2: \"resolution\" comes before every other command but \"seed\""},
        {"\xef\xbb\xbf\xef\xbb\xbfwait 1", "line 1: unknown command \"\xef\xbb\xbfwait\""},
        // A kept best game's header.
        {"frame 0.1\nversion 1", "line 2: \"version\" comes before every command but the header's"},
        {"seed 1\nstocks 1 -2", "line 2: \"stocks\" needs whole numbers of 0 to 2147483647"},
        {"best 2.5", "line 1: \"best\" needs whole numbers of 0 to 2147483647"},
        {"watch 3000000000", "line 1: \"watch\" needs whole numbers of 0 to 2147483647"},
        {"daily 2027-02-30", "line 1: \"daily\" needs a date YYYY-MM-DD of the calendar, not \"2027-02-30\""},
        {"frame 0.1\ntoday 27-01-04", "line 2: \"today\" needs a date YYYY-MM-DD of the calendar, not \"27-01-04\""},
    };
    for (const auto& [text, error] : cases) EXPECT_EQ(ErrorOf(text), error) << text;

    std::string spawns;
    for (int i = 0; i <= MAX_SCRIPT_SPAWNS; ++i) spawns += "spawn 1 540 900\n";
    EXPECT_EQ(ErrorOf(spawns), "line 201: a script spawns at most 200 pieces");
}

TEST(Script, ReadsARecordingsResolutionAfterAByteOrderMark) {
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseScript("\xef\xbb\xbfseed 4\nresolution 1125x2436\nwait 1\n", commands, error)) << error;
    EXPECT_EQ(ScriptSeed(commands), 4u);
    EXPECT_EQ(ScriptResolution(commands), std::make_pair(1125, 2436));
    // A resolution may also come first, with no seed before it, and it must replace the 1125x2436
    // of the earlier parse.
    ASSERT_TRUE(ParseScript("resolution 540x960\n", commands, error)) << error;
    EXPECT_EQ(ScriptResolution(commands), std::make_pair(540, 960));
}

TEST(Script, PressMoveAndReleaseWithoutAFrameBetweenDropAtTheRelease) {
    // A script's pointer lines without frames between them reach the game in one frame, as a
    // quick tap does on a slow phone; the second tap comes while the piece falls.
    facefall::test::GameFixture f;
    // Taken from the game's own origin for pieces, so the script does not depend on a fixed layout
    // height.
    const float y = f.ContainerToScreen(f.game().watermelonOriginLocalPos).y;
    // Carries the space before y and the line's end, so each command below only adds its word and
    // x.
    const std::string at = " " + std::to_string(int(y)) + "\n";
    std::vector<ScriptCommand> script;
    std::string error;
    // The three x values differ to show which one counts: 300 at the press, 310 at the move, 320
    // at the release. The closing frames are needed because the pointer lines only queue events,
    // which the game handles when a frame runs.
    ASSERT_TRUE(ParseScript("wait 0.3\ndown 300" + at + "move 310" + at + "up 320" + at + "down 800" + at + "up 800" +
                                at + "frames 3\n",
                            script, error))
        << error;
    ASSERT_TRUE(RunScript(f.h().engine(), script));
    // Exactly one piece means the second tap at 800 added none. The check is fatal because back()
    // on an empty list is undefined.
    ASSERT_EQ(f.game().AllEmojis.size(), 1u);
    const auto& piece = f.game().AllEmojis.back();
    ASSERT_TRUE(piece.isDropped);
    // The piece's position is local to the container and is converted back to screen pixels, so it
    // is compared to within a pixel.
    EXPECT_NEAR(f.ContainerToScreen(piece.trans->localPosition()).x, 320, 1.0);
}
