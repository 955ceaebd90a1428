// The command line and the script checker on arbitrary bytes: the first line, split at
// spaces, is a command line for the option parser; the rest is a script. Neither may
// crash, every refusal says why, and what passes keeps to the limits the game relies on.

#include "app/Options.h"
#include "app/Script.h"
#include "game/playfield/PlayRules.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Aborting makes the fuzzer report the input as a crash, and unlike assert it still fires when
// NDEBUG is defined.
void Check(bool ok) {
    if (!ok) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t newline = text.find('\n');
    const std::string commandLine = text.substr(0, newline);
    // Without a newline the whole input is the command line. The test is needed because npos + 1
    // wraps to 0, which would hand the same text over again as the script.
    const std::string script = newline == std::string::npos ? std::string() : text.substr(newline + 1);

    std::vector<std::string> args;
    std::istringstream words(commandLine);
    // Splitting at each single space keeps empty words: "a  b" with two spaces gives "a", "" and
    // "b", so the option parser meets empty arguments too.
    for (std::string w; std::getline(words, w, ' ');) args.push_back(w);
    const ParseResult r = ParseOptions(args);
    if (r.error.empty()) {
        const AppOptions& o = r.options;
        Check(o.frames >= 0 && o.autoplayGames >= 0 && o.autoplayContinues >= 0);
        Check(o.width >= 1 && o.width <= 8192 && o.height >= 1 && o.height <= 8192);
        Check(o.scriptFile.empty() || (o.headless && !o.autoplay));
    }

    std::vector<ScriptCommand> commands;
    std::string error;
    if (!ParseScript(script, commands, error)) {
        // rfind from position 0 can only match at the start, so this is a prefix test.
        Check(error.rfind("line ", 0) == 0);
        return 0;
    }
    Check(std::count_if(commands.begin(), commands.end(), [](const ScriptCommand& c) { return c.name == "spawn"; }) <=
          MAX_SCRIPT_SPAWNS);
    for (size_t k = 0; k < commands.size(); ++k) {
        const ScriptCommand& c = commands[k];
        for (double v : c.numbers) Check(std::isfinite(v));
        const bool point =
            c.name == "down" || c.name == "move" || c.name == "up" || c.name == "tap" || c.name == "spawn";
        // A spawn's first number is its emoji index, checked further down, so its point starts at
        // 1: for numbers 3, 10, 20 the loop checks 10 and 20.
        const size_t firstCoordinate = c.name == "spawn" ? 1 : 0;
        for (size_t i = firstCoordinate; point && i < std::min(c.numbers.size(), firstCoordinate + 2); ++i)
            Check(std::abs(c.numbers[i]) <= 1e6);
        if (c.name == "down" || c.name == "move" || c.name == "up") {
            Check(c.numbers.size() == 2 || c.numbers.size() == 3);
            // The range is tested before the cast, so int() only sees values it can hold.
            if (c.numbers.size() == 3)
                Check(c.numbers[2] >= 0 && c.numbers[2] <= 9 && c.numbers[2] == int(c.numbers[2]));
        }
        // at(0) throws when the number is missing, and the uncaught exception ends the run just as
        // a failed Check does.
        if (c.name == "wait" || c.name == "frame") Check(c.numbers.at(0) >= 0 && c.numbers[0] <= 86400);
        if (c.name == "frames") Check(c.numbers.at(0) >= 0 && c.numbers[0] <= 86400.0 * 60);
        if (c.name == "spawn") Check(c.numbers.at(0) >= 1 && c.numbers[0] <= PlayRules::MAX_EMOJI_INDEX);
        if (c.name == "press" || c.name == "release") Check(KeyFromName(c.text.at(0)).has_value());
        if (c.name == "seed") Check(k == 0 && ScriptSeed(commands).has_value());
        // Index 1 is allowed so that a seed, which must be first, can precede it.
        if (c.name == "resolution") Check(k <= 1 && ScriptResolution(commands).has_value());
        if (c.name == "click" || c.name == "state" || c.name == "screenshot") Check(!c.text.at(0).empty());
    }
    return 0;
}
