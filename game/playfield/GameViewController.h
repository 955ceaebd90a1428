#pragma once
// The play controller: the pieces in the container and all play state. Spawning and
// dropping, merging and scoring, the danger line and game over, continue and restart; the
// bomb and heart tools add their operations on the same state.
//
// Pointer positions come from the engine's input in screen pixels; conversions go through
// the main camera. Every delayed and repeated action runs as a routine on GameManager.

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "framework/util/Singleton.h"

#include <vector>

class Emoji;

/// One piece built by the play controller.
struct WatermelonEmojiInfo {
    /// Level the piece was built with; never updated.
    int emojiIndex = 0;
    /// The piece; reads as none once it is destroyed.
    engine::Ref<engine::Transform> trans;
    /// Set once the player released the piece. Merged pieces keep false.
    bool isDropped = false;
};

class GameViewController : public KWGameUtil::Singleton<GameViewController> {
public:
    static constexpr int MAX_EMOJI_INDEX = 21;
    static constexpr const char* EMOJI_TEMPLATE = "Prefabs/View/GameView/Emoji";
    static constexpr const char* MERGE_LIQUID_TEMPLATE = "Prefabs/View/GameView/MergeLiquid";
    static constexpr const char* EMOJI_SPRITE_PREFIX = "Images/Emojis/emoji_";
    /// Seconds between a release and the next spawn.
    static constexpr float NEXT_EMOJI_DELAY = 0.51f;
    /// The danger line blinks this many times, a third of a second apart, each blink fading
    /// in and out over a seventh of a second.
    static constexpr int WARNING_BLINKS = 6;
    static constexpr float WARNING_BLINK_INTERVAL = 0.33333334f;
    static constexpr float WARNING_BLINK_FADE = 0.14285715f;

    // State, in declaration order. Every piece built since the last restart: spawned pieces
    // are appended, merged pieces inserted at the front, so the last is the current piece.
    std::vector<WatermelonEmojiInfo> AllEmojis;
    /// Hash codes of recently accepted merge pairs, larger first, oldest pair first.
    std::vector<int> MergeEmojiId;
    int buildEmojiCount = 0;
    bool isGameOver = false;
    bool isTouching = false;
    engine::Ref<engine::Transform> mEmojiParent;
    /// Spawn point, in the container's local space.
    engine::Vec3 watermelonOriginLocalPos{};
    /// Score increments still to be counted up on the score label.
    std::vector<int> MergeScore;
    int combo = 1;
    int curScore = 0;
    int mergeCount = 0;
    bool onBoom = false;
    bool onHeart = false;
    std::vector<engine::Ref<engine::Transform>> boomBtnParticleTrans;
    std::vector<engine::Ref<engine::Transform>> heartBtnParticleTrans;

    bool IsGameOver() const { return isGameOver; }
    void SetIsGameOver(bool v) { isGameOver = v; }
    bool IsOnBoom() const { return onBoom; }
    void SetIsOnBoom(bool v) { onBoom = v; }
    bool IsOnHeart() const { return onHeart; }
    void SetIsOnHeart(bool v) { onHeart = v; }
    int MaxEmojiIndex() const { return MAX_EMOJI_INDEX; }

    // Start-up and spawning.
    void InitController();
    /// Records the container and fixes the spawn point from the screen height now.
    void SetEmojiParent(engine::Transform* container);
    void BuildGame();
    void BuildEmoji(int level);
    /// Level of the next spawned piece from the spawn counter (random from the fifth on).
    int GetEmojiIndex();
    /// The spawn table for a counter value and one uniform draw r in [0, 1].
    static int EmojiIndexFor(int counter, float r);

    // Pointer, forwarded by the game screen while the game is not over.
    void OnMouseDown();
    void OnMouseDrag();
    void OnReleaseMouse();

    // Merging and scoring.
    void MergeEmoji(engine::Transform* trans1, engine::Transform* trans2, int emojiIndex);
    /// Builds a merged piece of `emojiIndex` at a local position of the container.
    Emoji* BuildMergeWatermelonEmoji(int emojiIndex, engine::Vec3 pos, bool needShowHeartBoom);
    void AddScore(int points);
    int GetCurScore() const { return curScore; }
    void ResetScore() { curScore = 0; }
    int GetBestScore() const;
    void RefreshViewScoreText();
    void RefreshViewBestScoreText();
    void CheckNeedRefreshBestScore();
    void AddComboCount();
    void ResetComboCount() { combo = 1; }

    // Danger line and game over.
    void SetGameOver(bool gameOver);
    void PlayWarning();
    void ContinueGame();
    void RestartGame();
    void RemoveAllEmojisDurty();

    // Tools. The bomb and the heart act on the same state; each spends a saved stock.
    static constexpr const char* THROW_BOOM_TEMPLATE = "Prefabs/Animation/ThrowBoom";
    static constexpr const char* BUTTON_PARTICLE_TEMPLATE = "Prefabs/Animation/ButtonParticleSystem";
    /// Alpha of the play-field mask in bomb mode, and the seconds of its fades.
    static constexpr float MASK_ALPHA = 0.7f;
    static constexpr float MASK_SECONDS = 0.3f;
    /// Bomb button: with an empty stock opens the tool reward screen for bombs; otherwise,
    /// with more than the waiting piece in play and the heart not armed, arms or disarms.
    void OnBoomButton();
    /// Heart button: with an empty stock opens the tool reward screen for hearts; otherwise,
    /// with the bomb not armed, disarms (the piece gets its face back) or turns the waiting
    /// piece into a heart. A piece already dropped is left alone.
    void OnHeartButton();
    /// In bomb mode, a press on a piece other than the current one throws a bomb at it and
    /// spends one; called every frame by the game screen. Refused with an empty stock.
    void SelectEmojiToBoom();
    /// true: particles start lapping the bomb button; false: those running fade out and go.
    void BoomParticlePlay(bool play);
    void HeartParticlePlay(bool play);
    /// Fades the play-field mask in (to MASK_ALPHA) or out (then deactivates it).
    void ShowMask();
    void HideMask();
    /// A stock of 0 (or, from a damaged save, below) counts as empty.
    bool IsBoomBtnEmpty() const;
    bool IsHeartBtnEmpty() const;
    /// One less in stock and saved; nothing when the stock is already empty.
    void ReduceBoomBtnCount();
    void ReduceHeartBtnCount();
    void RefreshViewBoomBtnCount();
    void RefreshViewHeartBtnCount();
    /// Both count labels (hearts, then bombs), after a reward.
    void RefreshViewBtnToolsCount();

    /// The current piece's record (the last one), or nullptr when there is none.
    WatermelonEmojiInfo* CurrentEmoji();
    /// Screen pixels → the x of the point at the container's depth, in world units.
    float ScreenToFieldX(engine::Vec2 screen) const;
    /// The container's parent (the game screen root), where the labels live.
    engine::Transform* ViewRoot() const;

private:
    friend class KWGameUtil::Singleton<GameViewController>;
    GameViewController() = default;
    void MergeStep(engine::Ref<engine::Transform> a, engine::Ref<engine::Transform> b, int level, bool heart);
    Emoji* MakePiece(int level);
    /// Disarms both tools at a restart: mask hidden; the button particles go with BuildGame.
    void DisarmTools();
    /// Set by the press that throws a bomb, so that press's release reaches no piece.
    bool boomTapTaken = false;
};
