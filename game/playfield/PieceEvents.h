#pragma once
// What a piece tells the play field it lies in, and the one thing it asks of it. The play
// controller implements it and hands itself to every piece it builds (Emoji::SetPlayfield),
// so a piece needs nothing else of the controller.

namespace engine {
class Transform;
}

class PieceEvents {
public:
    virtual ~PieceEvents() = default;
    /// While the game is over, contacts change nothing.
    virtual bool IsGameOver() const = 0;
    /// Two touching pieces ask to merge into one of `emojiIndex` + 1 (both may ask; the first
    /// is taken).
    virtual void MergeEmoji(engine::Transform* trans1, engine::Transform* trans2, int emojiIndex) = 0;
    /// A landed piece's line timer ran out (`gameOver` true).
    virtual void SetGameOver(bool gameOver) = 0;
};
