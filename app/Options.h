#pragma once
// Command line of the game.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    bool headless = false;
    /// Frames to run, then quit (0: until the window closes; headless default 300).
    long long frames = 0;
    /// The --seed value; see RunSeed for the seed a run without one uses.
    uint64_t seed = 1;
    bool seedGiven = false;
    int width = 1080;
    int height = 1920;
    bool resolutionGiven = false;
    std::string saveDir;
    std::string assetsDir;
    std::string scriptFile;
    std::string stateFile;
    std::string screenshotFile;
    /// --record FILE: the run as a script that replays it (app/Recorder.h).
    std::string recordFile;
    /// --frame-times FILE: the engine's frame times, as JSON at exit (app/FrameTimes.h).
    std::string frameTimesFile;
    /// --autoplay N: the bot plays N games (0: without end), then the game quits.
    bool autoplay = false;
    int autoplayGames = 0;
    /// Continues the bot takes after each game over before it starts a new game.
    int autoplayContinues = 1;
    /// Information lines of the log go to stderr too (warnings and errors always do).
    bool verbose = false;
    /// --preview / --no-preview: the next-piece preview switched on or off and kept so in
    /// the options file; unset leaves the option as it was.
    std::optional<bool> nextPreview;
    /// --language CODE: the language of this run's texts ("ja", "pt-BR"), not kept; empty
    /// follows the player's choice, else the system's languages.
    std::string language;
    /// --daily DATE: the run's first game is that day's deal ("2027-01-04"), and that day is
    /// the run's today; empty: a normal game, and today is the UTC date.
    std::string daily;
    /// The script is a kept best game (game/GameRecord.h): it replays from its own stocks,
    /// and nothing of the player's is read into the game or written.
    bool replaysRecord = false;
    /// --watch: a window run starts by playing the kept best game, as the pause screen's
    /// "Watch best game" does (tests and screenshots).
    bool watchBest = false;
    bool help = false;
    bool version = false;
};

struct ParseResult {
    AppOptions options;
    /// Empty when the command line is good; otherwise what is wrong (exit status 2).
    std::string error;
};

ParseResult ParseOptions(const std::vector<std::string>& args);
/// Checks --language against the languages of the translations table (from the asset folder
/// in force); empty when the run may go on, otherwise what is wrong (exit status 2).
std::string CheckLanguage(const AppOptions& options);
/// The seed of the run: --seed when given; otherwise a fresh random one for a window run (each
/// launch deals other pieces) and 1 for a headless run (headless runs stay reproducible).
uint64_t RunSeed(const AppOptions& options);
/// The --help text.
std::string UsageText();
