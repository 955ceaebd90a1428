/*
 * Reads a script, checks all of it, and then plays it against the engine. ReadScriptFile fetches
 * the text and ParseScript turns each line into a ScriptCommand, refusing the script at the first
 * bad line, before a frame has run. RunScript relies on those checks: it indexes numbers and texts
 * without testing them again. ScriptSeed, ScriptResolution and ScriptHeader pick header values out
 * of the parsed list. Pointer and key commands only queue events, which take effect when a later
 * command runs a frame.
 */
#include "app/Script.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderModule.h"
#include "game/DailyDeal.h"
#include "game/GameRecord.h"
#include "game/GameState.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/PlayRules.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

using namespace engine;

namespace {
// How the words after a command's name are read. With `textArg` set the rest of the line is one
// text and the two counts are not used.
struct Shape {
    const char* name;
    int numbers;      // numeric arguments
    bool textArg;     // one text argument (the rest of the line)
    int optional = 0; // further numeric arguments that may be left out
};
// A new command needs an entry here and a branch in RunScript. Without the branch it is accepted
// and does nothing, which is what happens to the header commands there.
constexpr Shape kShapes[] = {
    {"seed", 0, true},     {"resolution", 0, true}, {"wait", 1, false},   {"frames", 1, false}, {"frame", 1, false},
    {"down", 2, false, 1}, {"move", 2, false, 1},   {"up", 2, false, 1},  {"press", 0, true},   {"release", 0, true},
    {"tap", 2, false},     {"click", 0, true},      {"spawn", 3, false},  {"state", 0, true},   {"screenshot", 0, true},
    {"quit", 0, false},    {"version", 0, true},    {"stocks", 2, false}, {"best", 1, false},   {"daily", 0, true},
    {"watch", 1, false},   {"today", 0, true}};

/// The commands of a kept game's header, which come before every other command.
bool IsHeader(const std::string& name) {
    // `today` is not among them, so it ends the header like an ordinary command, and a `stocks`
    // line after it is refused.
    return name == "seed" || name == "resolution" || name == "version" || name == "stocks" || name == "best" ||
           name == "daily" || name == "watch";
}

/// Largest count a header gives (stocks, a best score, frames), as the save's ints hold it.
constexpr double MAX_HEADER_COUNT = 2147483647;

/// Longest build name a `version` line may give.
constexpr size_t MAX_VERSION_TEXT = 200;

/// Most fingers a script may name (pointer ids 0 to MAX_POINTER_ID).
constexpr double MAX_POINTER_ID = 9;

/// Longest `wait`, in seconds of game time, and most `frames` (the same day at 60 frames a
/// second): a longer one is a typing error, and would not fit the counters.
constexpr double MAX_WAIT_SECONDS = 24 * 60 * 60;
// 86,400 seconds times 60, so 5,184,000 frames.
constexpr double MAX_FRAMES = MAX_WAIT_SECONDS * 60;
/// Largest distance of a coordinate from the origin, in framebuffer pixels.
constexpr double MAX_COORDINATE = 1e6;

/// A finite decimal number; a value too small for a double (1e-320) still counts, as what
/// it rounds to. Hexadecimal ("0x10", "0x1p-2"), "inf" and "nan" are not decimal.
bool ParseNumber(const std::string& s, double& out) {
    // The character filter keeps out what strtod would otherwise accept: leading space,
    // hexadecimal, "inf" and "nan". It lets "1-2" pass, which then fails because strtod stops
    // before the end. "1e999" becomes infinity and is refused too.
    if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

/// What is wrong with a command's numbers, or nothing.
std::string CheckNumbers(const ScriptCommand& cmd) {
    // ParseScript has already checked how many numbers there are, so this looks at their values
    // only. The fallback of 0 serves commands without numbers, such as `quit`.
    const std::string& n = cmd.name;
    const double first = cmd.numbers.empty() ? 0 : cmd.numbers[0];
    if ((n == "stocks" || n == "best" || n == "watch") &&
        std::any_of(cmd.numbers.begin(), cmd.numbers.end(),
                    [](double v) { return v < 0 || v > MAX_HEADER_COUNT || v != std::floor(v); }))
        return "\"" + n + "\" needs whole numbers of 0 to " + std::to_string(static_cast<long long>(MAX_HEADER_COUNT));
    // RunScript casts these to integers, so a fraction such as "frames 2.5" is refused here
    // instead of being cut off there.
    if ((n == "frames" || n == "spawn") && (first < 0 || first != std::floor(first)))
        return "\"" + n + "\" needs a whole number first";
    if (n == "frames" && first > MAX_FRAMES)
        return "\"frames\" runs at most " + std::to_string(static_cast<long long>(MAX_FRAMES)) + " frames (24 h)";
    if ((n == "wait" || n == "frame") && !(first >= 0 && first <= MAX_WAIT_SECONDS))
        return "\"" + n + "\" needs a duration of 0 to " + std::to_string(static_cast<long long>(MAX_WAIT_SECONDS)) +
               " s (24 h)";
    // The third number is the finger and may be left out; RunScript then uses 0.
    if ((n == "down" || n == "move" || n == "up") && cmd.numbers.size() == 3 &&
        !(cmd.numbers[2] >= 0 && cmd.numbers[2] <= MAX_POINTER_ID && cmd.numbers[2] == std::floor(cmd.numbers[2])))
        return "a pointer is a whole number from 0 to " + std::to_string(static_cast<int>(MAX_POINTER_ID));
    if (n == "spawn" && (first < 1 || first > PlayRules::MAX_EMOJI_INDEX))
        return "a level is 1 to " + std::to_string(PlayRules::MAX_EMOJI_INDEX);
    const bool point = n == "down" || n == "move" || n == "up" || n == "tap" || n == "spawn";
    // Picks out the coordinates among the numbers. "spawn 3 540 1200" starts at index 1 because
    // the 3 is a level, and "down 540 1200 1" stops after index 1 because the last number is a
    // finger. For other commands `point` is false and the loop does not run.
    for (size_t i = n == "spawn" ? 1 : 0; point && i < std::min<size_t>(cmd.numbers.size(), n == "spawn" ? 3 : 2); ++i)
        if (std::abs(cmd.numbers[i]) > MAX_COORDINATE)
            return "a coordinate is at most " + std::to_string(static_cast<long long>(MAX_COORDINATE)) +
                   " pixels from the origin";
    return {};
}

std::string Trim(const std::string& s) {
    // The carriage return is in the set so that files with Windows line ends read the same. A line
    // of blanks alone gives an empty text.
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

/// Whole numbers of `seed`, read exactly (a double would round seeds above 2^53).
bool ParseSeed(const std::string& s, uint64_t& out) {
    // Refuses a sign, anything after the digits, and values above 2^64 - 1.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

/// "WxH" as a framebuffer size (1 to 8192 each, as --resolution takes it).
std::optional<std::pair<int, int>> ParseResolution(const std::string& s) {
    const size_t x = s.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos) return std::nullopt;
    auto [wEnd, wEc] = std::from_chars(s.data(), s.data() + x, w);
    auto [hEnd, hEc] = std::from_chars(s.data() + x + 1, s.data() + s.size(), h);
    // Each number has to end exactly at the separator or at the end of the text, so "1080x1920p"
    // and "1080 x1920" both fail.
    if (wEc != std::errc() || hEc != std::errc() || wEnd != s.data() + x || hEnd != s.data() + s.size())
        return std::nullopt;
    if (w < 1 || h < 1 || w > 8192 || h > 8192) return std::nullopt;
    return std::make_pair(w, h);
}

/// What is wrong with a command's text, or nothing. `before` holds the commands before it.
std::string CheckText(const ScriptCommand& cmd, const std::vector<ScriptCommand>& before) {
    // Only commands with a text argument come here, so text[0] exists.
    const std::string& n = cmd.name;
    uint64_t seed = 0;
    if (n == "seed" && !ParseSeed(cmd.text[0], seed))
        return "\"seed\" needs a whole number, not \"" + cmd.text[0] + "\"";
    // `before` holds accepted commands only, so comments and blank lines may stand above the seed.
    // A second `seed` is refused by the same test.
    if (n == "seed" && !before.empty()) return "\"seed\" comes before every other command";
    if (n == "resolution" && !ParseResolution(cmd.text[0]))
        return "\"resolution\" needs WxH (1 to 8192 each), not \"" + cmd.text[0] + "\"";
    // This leaves `resolution` the first place, or the second after `seed`; ScriptResolution
    // relies on that.
    if (n == "resolution" && !(before.empty() || (before.size() == 1 && before[0].name == "seed")))
        return "\"resolution\" comes before every other command but \"seed\"";
    if ((n == "daily" || n == "today") && !DailyDeal::ParseDate(cmd.text[0]))
        return "\"" + n + "\" needs a date YYYY-MM-DD of the calendar, not \"" + cmd.text[0] + "\"";
    if (n == "version" && cmd.text[0].size() > MAX_VERSION_TEXT) return "\"version\" is too long";
    if ((n == "press" || n == "release") && !KeyFromName(cmd.text[0]))
        return "no key \"" + cmd.text[0] + "\" (left, right, submit, cancel, pause)";
    return {};
}

// Scripts count y from the top and the engine from the bottom: at a height of 1920, a script's y
// of 200 becomes 1720. Nothing happens until a frame runs.
void Queue(Engine& e, PointerAction action, double x, double y, int id = 0) {
    // In double, so a recorded position comes back exactly.
    e.input().Queue({id, action, {float(x), float(double(e.screen().height) - y)}});
}
} // namespace

// The record a game keeps is a script: both read and write keys by one table.
const char* KeyName(engine::Key key) { return GameRecord::KeyName(key); }

std::optional<engine::Key> KeyFromName(const std::string& name) { return GameRecord::KeyFromName(name); }

static_assert(MAX_SCRIPT_BYTES == GameRecord::MAX_BYTES, "a kept record must fit what a script may hold");

std::optional<std::pair<int, int>> ScriptResolution(const std::vector<ScriptCommand>& commands) {
    // ParseScript allows `resolution` only in the first two places, so the search ends there; the
    // minimum covers shorter lists.
    for (size_t i = 0; i < std::min<size_t>(commands.size(), 2); ++i)
        if (commands[i].name == "resolution") return ParseResolution(commands[i].text[0]);
    return std::nullopt;
}

bool ReadScriptFile(const std::string& file, std::string& text, std::string& error) {
    const bool standardInput = file == "-";
    const std::string name = standardInput ? "the script on standard input" : "the script " + file;
    // Opened without waiting: a FIFO nobody writes to would block here for ever.
    const int fd = standardInput ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + name + " (" + std::strerror(errno) + ")";
        return false;
    }
    struct stat st {};
    // From here on a failure fills `why` instead of returning, so the descriptor is closed in one
    // place and `text` is left empty.
    std::string why;
    if (::fstat(fd, &st) != 0)
        why = "cannot read " + name + " (" + std::strerror(errno) + ")";
    else if (!standardInput && S_ISDIR(st.st_mode))
        why = name + " is a directory, not a file";
    else if (!standardInput && !S_ISREG(st.st_mode))
        why = name + " is not a regular file (a device, FIFO or socket); --script - reads standard input";
    else if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > MAX_SCRIPT_BYTES)
        why = name + " is larger than " + std::to_string(MAX_SCRIPT_BYTES) + " bytes";
    // The flag was needed only for opening. Standard input was not opened here, and its flags may
    // be shared with other processes, so they are left alone.
    if (why.empty() && !standardInput) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    text.clear();
    char buffer[65536];
    while (why.empty()) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = "cannot read " + name + " (" + std::strerror(errno) + ")";
        if (n <= 0) break;
        text.append(buffer, size_t(n));
        // Tested again after each block because a pipe has no size to check beforehand and a file
        // may grow. At most one buffer is read past the limit.
        if (text.size() > MAX_SCRIPT_BYTES)
            why = name + " is larger than " + std::to_string(MAX_SCRIPT_BYTES) + " bytes";
    }
    if (!standardInput) ::close(fd);
    if (!why.empty()) {
        text.clear();
        error = why;
        return false;
    }
    return true;
}

std::optional<uint64_t> ScriptSeed(const std::vector<ScriptCommand>& commands) {
    uint64_t seed = 0;
    // The order of the tests matters: the list must not be empty before its first command is
    // looked at, and the name must be `seed` before its text is read.
    if (commands.empty() || commands[0].name != "seed" || !ParseSeed(commands[0].text[0], seed)) return std::nullopt;
    return seed;
}

bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    // A byte-order mark, as editors put at the start of UTF-8 files, is no part of a command.
    constexpr std::string_view BOM = "\xef\xbb\xbf";
    // Left in place, the mark would become part of the first command's name and make it unknown.
    std::istringstream in(text.compare(0, BOM.size(), BOM) == 0 ? text.substr(BOM.size()) : text);
    std::string raw;
    int lineNo = 0;
    int spawns = 0;
    bool headerOver = false; // a command that is no header's has come
    // After a failure the list holds the commands before the bad line, so a caller must not run it
    // when this returns false.
    out.clear();
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = raw;
        // A hash starts a comment wherever it stands, so a file or object name in a script cannot
        // contain one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        line = Trim(line);
        if (line.empty()) continue;
        std::istringstream words(line);
        ScriptCommand cmd;
        cmd.line = lineNo;
        words >> cmd.name;
        const Shape* shape = nullptr;
        for (const Shape& s : kShapes)
            if (cmd.name == s.name) shape = &s;
        if (!shape) {
            error = "line " + std::to_string(lineNo) + ": unknown command \"" + cmd.name + "\"";
            return false;
        }
        if (shape->textArg) {
            std::string rest;
            // Takes the rest of the line, not one word, so names with spaces work: "click Some
            // Button" looks for "Some Button".
            std::getline(words, rest);
            rest = Trim(rest);
            if (rest.empty()) {
                error = "line " + std::to_string(lineNo) + ": \"" + cmd.name + "\" needs an argument";
                return false;
            }
            cmd.text.push_back(rest);
            // `cmd` is not yet in `out`, so the rules about place see only the commands before it.
            if (const std::string why = CheckText(cmd, out); !why.empty()) {
                error = "line " + std::to_string(lineNo) + ": " + why;
                return false;
            }
        } else {
            std::string w;
            while (words >> w) {
                double v = 0;
                if (!ParseNumber(w, v)) {
                    error = "line " + std::to_string(lineNo) + ": \"" + w + "\" is not a number";
                    return false;
                }
                cmd.numbers.push_back(v);
            }
            const int given = int(cmd.numbers.size());
            // "down" takes 2 numbers and 1 optional one, so 2 or 3 pass, while "tap" takes exactly
            // 2.
            if (given < shape->numbers || given > shape->numbers + shape->optional) {
                error = "line " + std::to_string(lineNo) + ": \"" + cmd.name + "\" takes " +
                        std::to_string(shape->numbers) +
                        (shape->optional ? " or " + std::to_string(shape->numbers + shape->optional) : "") + " number" +
                        (shape->numbers + shape->optional == 1 ? "" : "s");
                return false;
            }
            if (const std::string why = CheckNumbers(cmd); !why.empty()) {
                error = "line " + std::to_string(lineNo) + ": " + why;
                return false;
            }
            // Counts over the whole script and only for `spawn`, as the increment is skipped for
            // other names.
            if (cmd.name == "spawn" && ++spawns > MAX_SCRIPT_SPAWNS) {
                error = "line " + std::to_string(lineNo) + ": a script spawns at most " +
                        std::to_string(MAX_SCRIPT_SPAWNS) + " pieces";
                return false;
            }
        }
        // `seed` and `resolution` are left out because CheckText holds them to stricter places
        // with messages of their own.
        if (IsHeader(cmd.name) && cmd.name != "seed" && cmd.name != "resolution" && headerOver) {
            error =
                "line " + std::to_string(lineNo) + ": \"" + cmd.name + "\" comes before every command but the header's";
            return false;
        }
        // Updated after the test above, and once true it stays true for the rest of the script.
        headerOver = headerOver || !IsHeader(cmd.name);
        out.push_back(std::move(cmd));
    }
    return true;
}

std::optional<ScriptCommand> ScriptHeader(const std::vector<ScriptCommand>& commands, const std::string& name) {
    for (const ScriptCommand& c : commands) {
        // Stopping at the first other command misses nothing, as ParseScript refuses a header line
        // after it. If a name is repeated, the first one counts.
        if (!IsHeader(c.name)) break;
        if (c.name == name) return c;
    }
    return std::nullopt;
}

bool RunScript(Engine& e, const std::vector<ScriptCommand>& commands) {
    // A command that fails is logged and the script goes on; the result is false if one or more
    // failed.
    bool ok = true;
    auto fail = [&](const ScriptCommand& c, const std::string& what) {
        Log::Error("script line " + std::to_string(c.line) + ": " + what);
        ok = false;
    };
    for (const ScriptCommand& c : commands) {
        const std::string& n = c.name;
        if (n == "wait") {
            // Game time, or real time while game time is held (the pause screen is open):
            // a wait always ends.
            double passed = 0;
            // Runs at least one frame, even for "wait 0". The small tolerance absorbs rounding:
            // sixty frames of 1/60 s may add up to slightly less than 1, and "wait 1" would then
            // run a 61st frame.
            do {
                e.RunFrame();
                passed += e.frameTimeHeld() ? e.realDeltaTime() : e.deltaTime();
            } while (passed + 1e-9 < c.numbers[0]);
        } else if (n == "frames") {
            for (long long i = 0; i < (long long)c.numbers[0]; ++i) e.RunFrame();
        } else if (n == "frame") {
            // Has to come before RunFrame, so that this frame gets the recorded length.
            e.SetNextFrameDelta(c.numbers[0]);
            e.RunFrame();
        } else if (n == "down" || n == "move" || n == "up") {
            // No frame runs here, so several pointer and key lines in a row are queued together
            // for the next one, which is how two fingers act in the same frame.
            Queue(e,
                  n == "down"   ? PointerAction::Down
                  : n == "move" ? PointerAction::Move
                                : PointerAction::Up,
                  c.numbers[0], c.numbers[1], c.numbers.size() > 2 ? int(c.numbers[2]) : 0);
        } else if (n == "press" || n == "release") {
            // CheckText has refused unknown key names, so there is a key to dereference.
            e.input().Queue(KeyEvent{*KeyFromName(c.text[0]), n == "press"});
        } else if (n == "tap" || n == "click") {
            // A click has no numbers, so its point starts at 0, 0 and is replaced by the target's
            // centre below.
            Vec2 p{float(c.numbers.empty() ? 0 : c.numbers[0]), float(c.numbers.size() < 2 ? 0 : c.numbers[1])};
            if (n == "click") {
                // Looked up when the command's turn comes, so the object may have been made by
                // earlier commands, provided they ran the frames it needed.
                GameObject* target = GameState::FindTopmost(c.text[0]);
                if (!target) {
                    fail(c, "no active object named \"" + c.text[0] + "\"");
                    continue;
                }
                p = GameState::ScreenCentre(*target);
            }
            // Down and up each get a frame of their own, so the game sees the pointer held before
            // it is released. A tap or click therefore moves the game on by two frames.
            Queue(e, PointerAction::Down, p.x, p.y);
            e.RunFrame();
            Queue(e, PointerAction::Up, p.x, p.y);
            e.RunFrame();
        } else if (n == "today") {
            DailyDeal::Running().FixToday(c.text[0]);
        } else if (n == "spawn") {
            // Called before the play field is looked for, so it also happens for a spawn that then
            // fails.
            GameRecord::Running().Spoil("a script spawned a piece");
            GameViewController& game = GameViewController::Instance();
            if (!game.mEmojiParent) {
                fail(c, "no play field to spawn in");
                continue;
            }
            // The script gives framebuffer pixels, but the piece is placed in the coordinates of
            // its parent.
            const Vec3 local = GameState::PixelsToLocal({float(c.numbers[1]), float(c.numbers[2])}, *game.mEmojiParent);
            game.BuildMergeWatermelonEmoji(int(c.numbers[0]), local, false);
        } else if (n == "state") {
            // Makes the script's result false but, unlike the failures above, logs no line number
            // here.
            if (!GameState::Write(c.text[0])) ok = false;
        } else if (n == "screenshot") {
            auto& rendering = e.GetModule<RenderModule>();
            rendering.RequestScreenshot(c.text[0]);
            // The request is served by a frame that draws, so one has to run before the result is
            // asked for. A screenshot thus moves the game on by one frame.
            e.RunFrame();
            if (!rendering.screenshotWritten()) fail(c, "the screenshot " + c.text[0] + " was not written");
        } else if (n == "quit") {
            // Leaves the loop; commands after it are not run, and failures so far still count in
            // the result.
            break;
        }
    }
    return ok;
}
