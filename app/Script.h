#pragma once
// Scripted input for automated runs: one command per line, "#" starts a comment.
// Coordinates are framebuffer pixels with the origin at the top-left (as in a screenshot).
//
//   seed N            the seed the script was made with (first command only; a recording's)
//   resolution WxH    the framebuffer it was made at (before all but seed; a recording's)
//   wait S            run frames until S more seconds of game time have passed
//   frames N          run N frames
//   frame S           run one frame lasting S seconds of real time (a recording's frames)
//   down X Y [ID]     pointer pressed at X Y   } each takes effect in the next frame;
//   move X Y [ID]     pointer moved to X Y     } ID: which finger, 0 (the mouse, the
//   up X Y [ID]       pointer released at X Y  } first finger) when left out
//   press KEY         a key goes down          } KEY: left, right, submit or cancel;
//   release KEY       the key goes up          } each takes effect in the next frame
//   tap X Y           down, one frame, up, one frame
//   click NAME        a tap at the centre of the first active object of that name,
//                     searching the topmost window first
//   spawn LEVEL X Y   a piece of that level at that point, built as a merged piece (physics on)
//   state FILE        write the play state (JSON) now
//   screenshot FILE   write a PNG of the next frame
//   quit              stop here
//
// A kept best game (game/GameRecord.h) starts with a header that comes before every other
// command: seed, resolution, then
//   version TEXT      the build that played it      stocks B H   its bombs and hearts
//   best N            the best score it began with  daily DATE   a run begun with --daily
//   watch N           frames before the kept game began
// and holds "today DATE" lines (the day Today's deal deals from there on).
//
// The whole script is checked before anything runs: an unknown command or a bad argument is
// reported with its line number. Numbers are decimal; a UTF-8 byte-order mark at the start
// is skipped.

#include "engine/core/Input.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Engine;
}

/// Largest script the game reads, in bytes: about five hours of a recorded window run at
/// 60 frames a second. A record stops growing there too, so that it always replays.
constexpr size_t MAX_SCRIPT_BYTES = 32u * 1024u * 1024u;
/// Most `spawn` commands in one script: more pieces than the jar holds.
constexpr int MAX_SCRIPT_SPAWNS = 200;

struct ScriptCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> text; // string arguments (file, object name)
    std::vector<double> numbers;   // numeric arguments
};

/// The script name of a key ("left", "right", "submit", "cancel"), and back.
const char* KeyName(engine::Key key);
std::optional<engine::Key> KeyFromName(const std::string& name);

/// The seed of a script's `seed` command, if it has one.
std::optional<uint64_t> ScriptSeed(const std::vector<ScriptCommand>& commands);

/// The framebuffer size of a script's `resolution` command, if it has one.
std::optional<std::pair<int, int>> ScriptResolution(const std::vector<ScriptCommand>& commands);

/// The header command of that name ("version", "stocks", ...), if the script has it.
std::optional<ScriptCommand> ScriptHeader(const std::vector<ScriptCommand>& commands, const std::string& name);

/// Reads a script file ("-": standard input) whole: a regular file (or standard input) of at
/// most MAX_SCRIPT_BYTES. False with what is wrong in `error`; never waits on a FIFO that
/// nobody writes to.
bool ReadScriptFile(const std::string& file, std::string& text, std::string& error);

/// Parses a script; false with `error` ("line N: ...") on the first bad line.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);

/// Runs parsed commands on a running engine; returns false when a command failed at run time
/// (an object to click not found, a file not written), after logging it.
bool RunScript(engine::Engine& engine, const std::vector<ScriptCommand>& commands);
