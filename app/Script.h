#pragma once
// Scripted input for automated runs: one command per line, "#" starts a comment.
// Coordinates are framebuffer pixels with the origin at the top-left (as in a screenshot).
//
//   seed N            the seed the script was made with (first command only; a recording's)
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
// The whole script is checked before anything runs: an unknown command or a bad argument is
// reported with its line number.

#include "engine/core/Input.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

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

/// Parses a script; false with `error` ("line N: ...") on the first bad line.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);

/// Runs parsed commands on a running engine; returns false when a command failed at run time
/// (an object to click not found, a file not written), after logging it.
bool RunScript(engine::Engine& engine, const std::vector<ScriptCommand>& commands);
