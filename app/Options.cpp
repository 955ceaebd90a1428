/*
 * Turns the argument list into an AppOptions plus one error text. ParseOptions reads the arguments
 * from left to right, stops at the first bad one, and only then tests which options go together,
 * since they may come in either order. A caller has to look at the error before it uses the
 * options, because those read before the mistake stay filled in. RunSeed and CheckLanguage work on
 * the parsed result, and CheckLanguage loads the translations table, so the asset folder has to be
 * set before it is called.
 */
#include "app/Options.h"

#include "engine/assets/Resources.h"
#include "engine/data/Localization.h"
#include "game/DailyDeal.h"

#include <charconv>
#include <random>

namespace {

// Takes the whole text or nothing: from_chars accepts no leading space or plus sign, and the end
// test refuses leftovers, so "12x", " 5" and an empty text all fail, as does a number too large
// for T. `out` is written only on success and otherwise keeps its default. `out` and `min` both
// deduce T, so the minimum has to have the field's own type.
template <class T>
bool ParseNumber(const std::string& s, T& out, T min) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < min) return false;
    out = v;
    return true;
}

bool ParseResolution(const std::string& s, int& w, int& h) {
    // Splits at the first x, so "1080x1920" gives "1080" and "1920", while "10x20x30" fails
    // because "20x30" is not a whole number.
    const size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    int a = 0, b = 0;
    if (!ParseNumber(s.substr(0, x), a, 1) || !ParseNumber(s.substr(x + 1), b, 1)) return false;
    // The lower bound of 1 was tested while parsing; w and h are set only once both numbers have
    // passed, so a bad value leaves the default size alone.
    if (a > 8192 || b > 8192) return false;
    w = a;
    h = b;
    return true;
}

/// Longest language code taken: a language, script and region with room for variants.
constexpr size_t MAX_LANGUAGE_CODE = 35;

/// A language code as BCP 47 and locale names write them: letters, digits, "-" and "_".
bool IsLanguageCode(const std::string& s) {
    // Tests the form only. Whether the game has the language is left to CheckLanguage, which needs
    // the assets.
    if (s.empty() || s.size() > MAX_LANGUAGE_CODE) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    // The separator goes before each item once something has been written, so "en" and "ja" give
    // "en, ja".
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

} // namespace

std::string CheckLanguage(const AppOptions& o) {
    if (o.language.empty()) return {};
    using engine::Localization;
    const auto table = engine::Resources::Load<engine::TextAsset>(Localization::TABLE_PATH);
    // This text stands when the table did not load; LanguagesOf gets a pointer to the same string,
    // so a table that loads but cannot be read may give its own reason.
    std::string error = "no translations table";
    const auto languages = table ? Localization::LanguagesOf(table->text, &error) : std::nullopt;
    if (!languages) return "--language " + o.language + ": the translations cannot be read (" + error + ")";
    if (!Localization::MatchLanguage(*languages, o.language))
        return "--language: the game has no language \"" + o.language + "\" (it has " + Joined(*languages) + ")";
    return {};
}

std::string UsageText() {
    // The defaults quoted here (300 frames, 1080x1920, one continue, seed 1) are set in AppOptions
    // and ParseOptions, so a change there has to be repeated in this text.
    return "usage: facefall [options]\n"
           "  --headless           run without a window (software rendering, fixed 1/60 s frames)\n"
           "  --frames N           run N frames, then quit (headless without a script: 300)\n"
           "  --seed N             seed of the random source (default: random in a window, 1 headless)\n"
           "  --resolution WxH     framebuffer size in pixels (default 1080x1920)\n"
           "  --save-dir DIR       folder of the save file\n"
           "  --assets DIR         asset folder (default: assets beside the executable, else the installed one)\n"
           "  --script FILE        run a script of pointer input and checks, then quit (headless; - reads stdin)\n"
           "  --state FILE         write a JSON dump of the play state at the end\n"
           "  --screenshot FILE    write the last frame as PNG\n"
           "  --record FILE        write the run (seed, input, frame times) as a script that replays it\n"
           "  --frame-times FILE   write the time of the engine's frames as JSON at the end\n"
           "  --autoplay N         a bot plays N games (0: without end) and prints each one's figures\n"
           "  --autoplay-continues N  continues the bot takes per game (default 1)\n"
           "  --verbose            also print the log's information and debug lines (the seed, assets not found)\n"
           "  --no-preview         hide the next piece in the top bar (kept in options.json)\n"
           "  --preview            show it again (the default)\n"
           "  --language CODE      the language of this run's texts (en, zh-CN, ja, ...), not kept\n"
           "  --daily DATE         play that day's deal (YYYY-MM-DD, as the UTC date gives it)\n"
           "  --watch              open by playing the kept best game (a window; headless: --script best-game.txt)\n"
           "  --help               this text\n"
           "  --version            the version\n";
}

uint64_t RunSeed(const AppOptions& o) {
    // A headless run without --seed returns the field's initial 1. A window run without one draws
    // a new number at each call, so the caller has to keep the result if the seed is needed twice.
    if (o.seedGiven || o.headless) return o.seed;
    return std::random_device()();
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    AppOptions& o = r.options;
    bool framesGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances `i` past the value, so the loop does not read it as an option. The value is
        // taken as it stands even with a leading dash, which lets "--script -" through. On failure
        // `i` stays put and the error names the option.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--watch")
            o.watchBest = true;
        else if (a == "--preview" || a == "--no-preview")
            o.nextPreview = a == "--preview";
        else if (a == "--frames") {
            // The break leaves the argument loop, not just this branch, so the first mistake is
            // the one reported.
            if (!value(v)) break;
            if (!ParseNumber(v, o.frames, 1LL)) {
                r.error = "--frames needs a whole number of at least 1, not \"" + v + "\"";
                break;
            }
            // Kept apart from o.frames because the checks after the loop have to know whether the
            // user set a limit.
            framesGiven = true;
        } else if (a == "--seed") {
            if (!value(v)) break;
            if (!ParseNumber(v, o.seed, uint64_t(0))) {
                r.error = "--seed needs a whole number, not \"" + v + "\"";
                break;
            }
            // "--seed 1" equals the default, so only this flag tells RunSeed that a window run
            // should not draw a random seed.
            o.seedGiven = true;
        } else if (a == "--resolution") {
            if (!value(v)) break;
            if (!ParseResolution(v, o.width, o.height)) {
                r.error = "--resolution needs WxH (1..8192 each), not \"" + v + "\"";
                break;
            }
            o.resolutionGiven = true;
        } else if (a == "--save-dir") {
            if (!value(o.saveDir)) break;
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) break;
        } else if (a == "--autoplay") {
            if (!value(v)) break;
            if (!ParseNumber(v, o.autoplayGames, 0)) {
                r.error = "--autoplay needs a number of games (0 or more), not \"" + v + "\"";
                break;
            }
            o.autoplay = true;
        } else if (a == "--autoplay-continues") {
            if (!value(v)) break;
            // Sets the count only; without --autoplay it does not start the bot.
            if (!ParseNumber(v, o.autoplayContinues, 0)) {
                r.error = "--autoplay-continues needs a whole number of 0 or more, not \"" + v + "\"";
                break;
            }
        } else if (a == "--script") {
            if (!value(o.scriptFile)) break;
        } else if (a == "--state") {
            if (!value(o.stateFile)) break;
        } else if (a == "--screenshot") {
            if (!value(o.screenshotFile)) break;
        } else if (a == "--record") {
            if (!value(o.recordFile)) break;
        } else if (a == "--frame-times") {
            if (!value(o.frameTimesFile)) break;
        } else if (a == "--daily") {
            if (!value(v)) break;
            const auto date = DailyDeal::ParseDate(v);
            if (!date) {
                r.error = "--daily needs a date YYYY-MM-DD of the calendar (" + std::to_string(DailyDeal::FIRST_YEAR) +
                          " to " + std::to_string(DailyDeal::LAST_YEAR) + "), not \"" + v + "\"";
                break;
            }
            // Stores what ParseDate returned, not the text typed.
            o.daily = *date;
        } else if (a == "--language") {
            if (!value(v)) break;
            if (!IsLanguageCode(v)) {
                r.error = "--language needs a language code such as en, zh-CN or pt-BR";
                break;
            }
            o.language = v;
        } else {
            r.error = "unknown option \"" + a + "\"";
            break;
        }
    }
    // The bot plays until its games are over unless --frames cuts it short.
    if (o.headless && !framesGiven && !o.autoplay) o.frames = 300;
    // Each check first asks for an empty error, so a mistake found earlier is not overwritten by a
    // later rule.
    if (r.error.empty() && !o.scriptFile.empty() && !o.headless) r.error = "--script needs --headless";
    if (r.error.empty() && !o.frameTimesFile.empty() && o.headless)
        r.error = "--frame-times needs a window (headless frames draw nothing)";
    if (r.error.empty() && o.watchBest && o.headless)
        r.error = "--watch needs a window; headless, --script best-game.txt replays the kept best game";
    if (r.error.empty() && o.watchBest && o.autoplay) r.error = "--watch and --autoplay exclude each other";
    if (r.error.empty() && !o.scriptFile.empty() && o.autoplay) r.error = "--script and --autoplay exclude each other";
    // Frames is still 0 here, because the default of 300 is not given to the bot, and 0 games
    // never finish: nothing would end the run.
    if (r.error.empty() && o.headless && o.autoplay && o.autoplayGames == 0 && !framesGiven)
        r.error = "--autoplay 0 plays without end; headless it needs --frames";
    return r;
}
