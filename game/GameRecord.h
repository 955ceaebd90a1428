#pragma once
// Every game of the run recorded as it is played, in the script format --record writes (the
// run's seed and framebuffer, then each input event as it is queued and each frame's real
// duration), kept in memory. When a normal game beats the best score, the record is written
// beside the save as best-game.txt (as every file of the player's is, engine/data/PlayerFile.h):
//
//   # Facefall best game: 1234 points. ...
//   seed 7                  the run's seed, and framebuffer
//   resolution 1080x1920
//   version 0.9.0 x86_64    the build that played it: another one's physics may differ
//   stocks 2 1              the bombs and hearts the run started with
//   best 900                the best score the run started with
//   daily 2027-01-04        (a run begun with --daily)
//   watch 4210              frames of the run before this game began
//   today 2027-01-04        the day Today's deal deals, when it changes
//   frame 0.016666666666666666
//   down 540 830
//   ...
//
// A record replays a run from its launch, so a best game that was not the run's first holds
// the games before it too (the watch mode passes over them: `watch`). What a replay cannot
// play again makes the run's games unkept: a game brought back from a kept game at launch
// (its jar is not in the record), a piece a script spawned, a record grown past MAX_BYTES.
// An engine module; recording starts with Start (app/main.cpp), so tests record nothing.

#include "engine/core/Engine.h"
#include "engine/core/Input.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

class GameRecord final : public engine::InputObserver {
public:
    static constexpr const char* FILE_NAME = "best-game.txt";
    /// Largest record kept, in bytes: what a script may hold (app/Script.h), about five hours
    /// of play at 60 frames a second.
    static constexpr size_t MAX_BYTES = 32u * 1024u * 1024u;

    explicit GameRecord(engine::Engine& engine);
    ~GameRecord() override;
    GameRecord(const GameRecord&) = delete;
    GameRecord& operator=(const GameRecord&) = delete;
    static GameRecord& Running();

    /// The name of this build in records ("0.9.0 x86_64"): a record of another is not replayed.
    static std::string BuildVersion(const std::string& version);
    /// The script name of a key ("left", "submit", ...); the one table of them, which scripts
    /// read back through KeyFromName.
    static const char* KeyName(engine::Key key);
    static std::optional<engine::Key> KeyFromName(const std::string& name);

    /// Records the run from its first frame on (call before it): its seed, framebuffer, the
    /// build's version and the day its first game is dealt for (empty: a normal game);
    /// `piecesHash` gives the state's hash of the pieces, which a kept record ends with.
    void Start(uint64_t seed, int width, int height, const std::string& version, const std::string& launchDaily,
               std::function<uint64_t()> piecesHash);
    bool Recording() const { return engine_ != nullptr; }
    /// The run did what a record cannot replay: no game of it is kept from now on (said
    /// once, as information).
    void Spoil(const std::string& why);
    /// A game begins (BuildGame): the first notes the stocks and best the run started with,
    /// each the frame it begins at.
    void OnGameStart();
    /// A normal game beat the best score: its record is written as best-game.txt once this
    /// frame is over (a failed write is said there). False when nothing is kept (nothing
    /// recorded, the run spoiled).
    bool KeepAsBest(int score);

    /// A replay of a kept game: the stocks and best its run began with, put in place of the
    /// save's once it is read (ApplyReplayStart, at start-up).
    void ReplayFrom(int boom, int heart, int best);
    void ApplyReplayStart();

    void OnQueued(const engine::PointerEvent& e) override;
    void OnQueued(const engine::KeyEvent& e) override;

private:
    void Line(const std::string& text);
    void FrameStarts();
    void WriteKept();

    engine::Engine& owner_;
    engine::Engine* engine_ = nullptr;
    engine::Engine::HookId hook_ = 0, quitHook_ = 0;
    /// The score of a game to keep at the end of this frame; -1 for none.
    int keepScore_ = -1;
    std::function<uint64_t()> piecesHash_;
    std::string head_;
    std::string body_;
    int height_ = 0;
    long long frames_ = 0;
    long long gameStartFrame_ = 0;
    bool started_ = false;
    int startBoom_ = 0, startHeart_ = 0, startBest_ = 0;
    std::string spoiled_;
    bool replay_ = false;
    int replayBoom_ = 0, replayHeart_ = 0, replayBest_ = 0;
    /// The last second the day was looked at, and the day last written.
    std::time_t dayCheckedAt_ = 0;
    std::string day_;
};
