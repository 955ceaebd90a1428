#pragma once
// Keeps the game in progress in game.json beside the save file (the format: KeptGame.h), so a
// quit, a crash, a closed tab or a phone reclaiming the page loses nothing and the next launch
// goes on with the same jar. An engine module:
//  - when the game screen starts, Resume brings a kept game back, or sets a damaged one aside
//    with one error line and the caller deals a new game;
//  - the game is written when the field comes to rest after a drop and its merges, when the
//    game ends, at most once every MOVING_KEEP_SECONDS while pieces move, when the game
//    pauses (the engine's Pause hooks: page hidden, window minimised) and when it quits
//    (GameManager);
//  - a restart removes the file, and a game in which nothing was dropped yet is not kept.
// The file is written as every file of the player's is (engine/data/PlayerFile.h); a write
// that failed is said and counted for the exit status there.
//
//   engine.GetModule<GameKeeper>().SetKeeping(false); // --autoplay: the bot's games are its own

#include "engine/data/PlayerFile.h"

#include <optional>

namespace engine {
class Engine;
}
class GameViewController;

class GameKeeper {
public:
    /// Seconds of real time between two writes while pieces move: a kill loses at most this.
    static constexpr double MOVING_KEEP_SECONDS = 1.0;

    explicit GameKeeper(engine::Engine& engine);

    /// Off: this run neither resumes nor keeps a game, and leaves the folder's as it is.
    void SetKeeping(bool on) { keeping_ = on; }
    bool Keeping() const { return keeping_; }

    /// At the game screen's start, with the container set: brings the kept game back into
    /// `game` and returns true; false when there is none (or it was set aside), and the caller
    /// deals a new game. Either way, keeping starts from here, and `game`'s restarts forget
    /// the kept game.
    bool Resume(GameViewController& game);
    /// Writes the game as it stands now (or removes the file while nothing is worth keeping).
    void Keep();
    /// The game was given up (a restart): the kept one goes.
    void Forget();

private:
    /// What a still field can change without a piece moving: a bomb's blast, a game over.
    struct Signature {
        size_t pieces = 0;
        int score = 0;
        int spawned = 0;
        bool gameOver = false;
        bool operator==(const Signature&) const = default;
    };

    void AfterFrame();
    engine::PlayerFile& File();
    /// Whether a piece moves (its body is awake) or a spawn is due. The pieces are looked at
    /// again only when the physics world changed since the last look (its change count), so a
    /// still field costs no walk over them each frame.
    bool FieldMoves(const GameViewController& game);
    Signature SignatureOf(const GameViewController& game);

    engine::Engine& engine_;
    std::optional<engine::PlayerFile> file_;
    bool keeping_ = true;
    /// Resume ran: the game screen is up and the game is this module's to keep.
    bool started_ = false;
    /// The file may be there (read at the start, or written since): a removal is due when
    /// the game is given up.
    bool fileThere_ = false;
    bool movedSinceKept_ = false;
    /// Real and game time of the last write.
    double keptAt_ = 0;
    double keptGameTime_ = -1;
    /// The field as last kept; none before the first frame.
    std::optional<Signature> kept_;
    /// What FieldMoves and SignatureOf last found, and the physics world's change count then.
    bool pieceAwake_ = false;
    std::optional<unsigned long long> awakeReadAt_;
    size_t livePieces_ = 0;
    std::optional<unsigned long long> countedAt_;
};
