#pragma once
// A bot that plays whole games the way a player does: it looks at what the screen shows
// (the pieces, the open screens, the tool counts) and answers with pointer events queued
// into the engine's input, the path a finger takes. It never calls the play controller.
//
//   AutoPlayer bot({.seed = 7});
//   while (bot.Reports().size() < 50) {
//       bot.Step(engine); // queues what to do in the coming frames
//       engine.RunFrame();
//   }
//
// It aims the waiting piece at an equal piece it can reach, throws a bomb when the pile
// nears the danger line, turns a piece into a heart when nothing matches, takes the rewards
// the screens offer, continues after a game over a set number of times, then refuses and
// starts a new game. One action at a time, with a pause to read each new screen. The same
// seed and game give the same play. Its state lives in the object; make one per run.

#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "game/GameState.h"
#include "game/tools/ThrowBoomAni.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class GameObject;
} // namespace engine

struct AutoPlayerOptions {
    /// Seed of the bot's own choices (the game's random source is left alone).
    uint64_t seed = 1;
    /// Continues taken at the result screen before a game is given up.
    int continuesPerGame = 1;
};

class AutoPlayer {
public:
    using Options = AutoPlayerOptions;

    /// One game, from its first piece to the refuse on the result screen.
    struct GameReport {
        /// 1 for the first game.
        int game = 0;
        /// Highest level of a piece seen during the game.
        int highestLevel = 0;
        int score = 0;
        int drops = 0;
        int continues = 0;
        /// Bombs thrown and hearts dropped.
        int bombs = 0;
        int hearts = 0;
        /// Tools taken on the tool reward screen.
        int rewards = 0;
        /// Game seconds from the game's start to the refuse.
        double seconds = 0;
        /// The engine's counts once the next game has settled. The first game creates what
        /// lives for the whole run (the sound manager, ...); after it they stay the same
        /// unless a game leaves something behind.
        GameState::Counts countsAfter;
    };

    /// Seconds of game time the bot waits after a screen appears before pressing its buttons.
    static constexpr double REACTION_SECONDS = 0.6;
    /// Steps (frames) it waits after the pause screen appears before resuming: no game time
    /// passes there, and its opening animation moves the buttons meanwhile.
    static constexpr long long PAUSE_REACTION_STEPS = 40;
    /// Seconds of game time between a new waiting piece and its drop.
    static constexpr double THINK_SECONDS = 0.25;
    /// Seconds of game time after a game starts (its result screen has closed) before the
    /// counts are taken and play begins: longer than the longest effect, the bomb's smoke.
    static constexpr double SETTLE_SECONDS = ThrowBoomAni::SMOKE_SECONDS + 1.0;
    /// Seconds of game time a throw takes from the tap on the target to the end of the blast.
    static constexpr double BOMB_SECONDS = 2.0;
    /// Seconds of game time after arming a tool (the mask fades in).
    static constexpr double ARM_SECONDS = 0.4;
    /// Seconds of game time without any action after which the bot counts as stuck.
    static constexpr double STALL_SECONDS = 180.0;
    /// A landed piece whose top is less than this many framebuffer pixels below the danger
    /// line puts the pile in danger: the bot reaches for the bomb.
    static constexpr float DANGER_MARGIN_PIXELS = 160.f;
    /// Tools taken on the tool reward screen per game; free tools without end would let a
    /// game last for ever.
    static constexpr int REWARDS_PER_GAME = 2;
    /// Frames a drop's pointer takes from the press to the release.
    static constexpr int DRAG_FRAMES = 4;
    /// Lowest level of a piece worth turning the waiting piece into a heart for.
    static constexpr int HEART_TARGET_LEVEL = 5;

    explicit AutoPlayer(Options options = {});

    /// Looks at the game and queues the next pointer events; call once before every frame.
    void Step(engine::Engine& engine);

    /// Games given up, each once the game after it has settled (so its countsAfter is known).
    const std::vector<GameReport>& Reports() const { return reports_; }
    /// True when the bot has done nothing for STALL_SECONDS of game time.
    bool Stalled(double gameTime) const { return gameTime - lastAction_ > STALL_SECONDS; }

private:
    struct Press {
        long long step = 0;
        engine::PointerAction action = engine::PointerAction::Move;
        engine::Vec2 pixels;
    };
    /// Where a piece dropped at one x first touches the pile.
    struct Landing {
        float x = 0;
        /// Level of the piece it touches first; 0 for the floor.
        int touches = 0;
        /// Height in framebuffer pixels (top-left origin) of the dropped piece's centre then.
        float y = 0;
    };

    void Observe(double now);
    /// Queues the pointer events due at this step.
    void Send(engine::Engine& engine);
    void Decide(double now);
    void PlayScreen(const std::string& screen, double now);
    void PlayField(double now);
    void Drop(const GameState::PieceView& piece, float x, double now);
    void Click(const engine::GameObject& target, double now, double wait);
    bool ClickPath(const std::string& screen, const char* path, double now);
    void StartGame(double now);
    void GiveUp(double now);

    /// Where the piece would first touch the pile if let go at x.
    Landing LandingAt(const GameState::PieceView& piece, float x) const;
    /// Candidate drop points across the container, clamped inside its walls.
    std::vector<float> Candidates(const GameState::PieceView& piece) const;
    float Noise();

    Options options_;
    engine::RandomSource random_;
    long long step_ = 0;
    /// The step the open pause screen was first seen at.
    std::optional<long long> pauseSeen_;
    std::deque<Press> presses_;
    double busyUntil_ = 0;
    double lastAction_ = 0;

    // What was seen this step.
    std::vector<GameState::PieceView> pieces_;
    float left_ = 0, right_ = 0, bottom_ = 0, dangerY_ = 0;

    /// The screen being read, by instance: a screen shown again under the same name (a second
    /// big merge) is a new one, still dropping in, and is read afresh.
    engine::Ref<engine::GameObject> screenSeen_;
    double screenSeenAt_ = 0;
    /// The screen last answered; not pressed again while it closes.
    engine::Ref<engine::GameObject> answered_;
    std::optional<double> waitingSince_;

    GameReport game_;
    double gameStart_ = 0;
    /// Set once the screens of the game before have closed.
    std::optional<double> settleAt_;
    bool settled_ = false;
    std::optional<GameReport> givenUp_;
    std::vector<GameReport> reports_;
};
