#pragma once
// A game in progress as it is kept on disk (game.json beside the save file), so the next
// launch goes on with the same jar: the pieces in play with their motion, the waiting piece,
// the score, the dealer that draws the coming pieces, the danger line's timers and a game
// over already reached. The README describes the format; this file reads and writes it and
// refuses what no game can hold. Where it is kept and when: GameKeeper.h.
//
//   std::string why;
//   std::optional<KeptGame> kept = KeptGame::Parse(text, &why); // none: `why` says what is wrong
//   if (kept) text = KeptGame::Serialize(*kept);

#include "engine/core/Math.h"
#include "engine/core/Random.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct KeptGame {
    static constexpr const char* FILE_NAME = "game.json";
    /// The format written; a file of another format is set aside.
    static constexpr int FORMAT = 1;
    /// The kind of game: a plain game dealt from its seed.
    static constexpr const char* NORMAL_MODE = "normal";
    /// A day's daily game (`dailyDate`), dealt from the day (game/DailyDeal.h).
    static constexpr const char* DAILY_MODE = "daily";
    /// Far more than a jar holds.
    static constexpr size_t MAX_PIECES = 1000;
    /// Container units (design pixels) per second; a piece fast enough to cross the jar in a
    /// thousandth of a second is no piece of a game.
    static constexpr float MAX_SPEED = 1.0e6f;
    /// Degrees per second, likewise.
    static constexpr float MAX_SPIN = 1.0e6f;
    /// The line timer's lowest value: it stops below 0.01 s, at most one frame (a third of a
    /// second of game time) past it.
    static constexpr float MIN_LINE_TIME = -1.f;
    /// Bytes: a full jar takes some tens of kilobytes.
    static constexpr size_t MAX_FILE_BYTES = 1u << 20;

    /// A piece in play (dropped or made by a merge, its physics on), in the container's space.
    struct Piece {
        int level = 1;
        /// Container units.
        engine::Vec2 position{};
        /// Degrees about the depth axis.
        float rotation = 0;
        /// Container units per second.
        engine::Vec2 velocity{};
        /// Degrees per second, counter-clockwise.
        float spin = 0;
        bool heart = false;
        bool landed = false;
        /// Released by the player (pieces made by merges are not).
        bool dropped = false;
        /// Seconds left on the danger line.
        float lineTime = 2;
        bool operator==(const Piece&) const = default;
    };
    /// The piece at the top, waiting to be dropped.
    struct Waiting {
        int level = 1;
        /// Container units; it waits at the spawn height.
        float x = 0;
        bool operator==(const Waiting&) const = default;
    };

    std::string mode = NORMAL_MODE;
    /// The day of a daily game ("2027-01-04"); empty for a normal one.
    std::string dailyDate;
    int score = 0;
    /// The saved best score when the game began (a new best is marked against it).
    int bestAtStart = 0;
    /// The number the score label shows; below the score while it still counts up.
    int label = 0;
    /// The spawn counter (the next spawn's row of the spawn table).
    int spawned = 1;
    /// Level of the piece the next spawn builds.
    int next = 1;
    engine::RandomSource::State deal{};
    bool gameOver = false;
    /// In the play controller's order (merged pieces first, the dropped ones after).
    std::vector<Piece> pieces;
    /// None while a spawn is due (the piece just dropped is among `pieces`).
    std::optional<Waiting> waiting;

    bool operator==(const KeptGame&) const = default;

    /// Reads a kept game; nullopt, with the reason in `error`, when the text is not one of
    /// this format or holds what no game can (a level outside 1 to 21, a number that is not
    /// finite or out of its range, a dealer of zeros). Keys it does not know are ignored.
    static std::optional<KeptGame> Parse(std::string_view text, std::string* error = nullptr);
    /// The JSON text of a kept game (floats in their shortest exact form).
    static std::string Serialize(const KeptGame& game);
};
