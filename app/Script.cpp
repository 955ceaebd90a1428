#include "app/Script.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderModule.h"
#include "game/GameState.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/PlayRules.h"

#include <cmath>
#include <sstream>

using namespace engine;

namespace {
struct Shape {
    const char* name;
    int numbers;  // numeric arguments
    bool textArg; // one text argument (the rest of the line)
};
constexpr Shape kShapes[] = {{"wait", 1, false}, {"frames", 1, false},    {"down", 2, false}, {"move", 2, false},
                             {"up", 2, false},   {"tap", 2, false},       {"click", 0, true}, {"spawn", 3, false},
                             {"state", 0, true}, {"screenshot", 0, true}, {"quit", 0, false}};

bool ParseNumber(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

void Queue(Engine& e, PointerAction action, double x, double y) {
    e.input().Queue({0, action, {float(x), float(e.screen().height) - float(y)}});
}
} // namespace

bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    out.clear();
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = raw;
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
            std::getline(words, rest);
            rest = Trim(rest);
            if (rest.empty()) {
                error = "line " + std::to_string(lineNo) + ": \"" + cmd.name + "\" needs an argument";
                return false;
            }
            cmd.text.push_back(rest);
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
            if (int(cmd.numbers.size()) != shape->numbers) {
                error = "line " + std::to_string(lineNo) + ": \"" + cmd.name + "\" takes " +
                        std::to_string(shape->numbers) + " number" + (shape->numbers == 1 ? "" : "s");
                return false;
            }
            const bool count = cmd.name == "frames" || cmd.name == "spawn";
            if (count && (cmd.numbers[0] < 0 || cmd.numbers[0] != std::floor(cmd.numbers[0]))) {
                error = "line " + std::to_string(lineNo) + ": \"" + cmd.name + "\" needs a whole number first";
                return false;
            }
            if (cmd.name == "wait" && cmd.numbers[0] < 0) {
                error = "line " + std::to_string(lineNo) + ": \"wait\" needs a duration of 0 or more";
                return false;
            }
            if (cmd.name == "spawn" && (cmd.numbers[0] < 1 || cmd.numbers[0] > PlayRules::MAX_EMOJI_INDEX)) {
                error = "line " + std::to_string(lineNo) + ": a level is 1 to " +
                        std::to_string(PlayRules::MAX_EMOJI_INDEX);
                return false;
            }
        }
        out.push_back(std::move(cmd));
    }
    return true;
}

bool RunScript(Engine& e, const std::vector<ScriptCommand>& commands) {
    bool ok = true;
    auto fail = [&](const ScriptCommand& c, const std::string& what) {
        Log::Error("script line " + std::to_string(c.line) + ": " + what);
        ok = false;
    };
    for (const ScriptCommand& c : commands) {
        const std::string& n = c.name;
        if (n == "wait") {
            const double end = e.gameTime() + c.numbers[0];
            do e.RunFrame();
            while (e.gameTime() + 1e-9 < end);
        } else if (n == "frames") {
            for (long long i = 0; i < (long long)c.numbers[0]; ++i) e.RunFrame();
        } else if (n == "down" || n == "move" || n == "up") {
            Queue(e,
                  n == "down"   ? PointerAction::Down
                  : n == "move" ? PointerAction::Move
                                : PointerAction::Up,
                  c.numbers[0], c.numbers[1]);
        } else if (n == "tap" || n == "click") {
            Vec2 p{float(c.numbers.empty() ? 0 : c.numbers[0]), float(c.numbers.size() < 2 ? 0 : c.numbers[1])};
            if (n == "click") {
                GameObject* target = GameState::FindTopmost(c.text[0]);
                if (!target) {
                    fail(c, "no active object named \"" + c.text[0] + "\"");
                    continue;
                }
                p = GameState::ScreenCentre(*target);
            }
            Queue(e, PointerAction::Down, p.x, p.y);
            e.RunFrame();
            Queue(e, PointerAction::Up, p.x, p.y);
            e.RunFrame();
        } else if (n == "spawn") {
            GameViewController& game = GameViewController::Instance();
            if (!game.mEmojiParent) {
                fail(c, "no play field to spawn in");
                continue;
            }
            const Vec3 local = GameState::PixelsToLocal({float(c.numbers[1]), float(c.numbers[2])}, *game.mEmojiParent);
            game.BuildMergeWatermelonEmoji(int(c.numbers[0]), local, false);
        } else if (n == "state") {
            if (!GameState::Write(c.text[0])) ok = false;
        } else if (n == "screenshot") {
            e.GetModule<RenderModule>().RequestScreenshot(c.text[0]);
            e.RunFrame();
        } else if (n == "quit") {
            break;
        }
    }
    return ok;
}
