#pragma once
// The play controller: the pieces in the container and all play state. Spawning and
// dropping, merging and scoring, the danger line and game over, continue and restart. The
// tools (game/tools/) act on the same state; the controller knows them only as the rows of
// its tool table.
//
// Pointer positions come from the engine's input in screen pixels; conversions go through
// the main camera. Every delayed and repeated action runs as a routine on GameManager.

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "framework/util/Singleton.h"
#include "game/playfield/KeptGame.h"
#include "game/playfield/PieceEvents.h"
#include "game/playfield/PlayRules.h"
#include "game/screens/BtnType.h"
#include "game/tools/ToolTable.h"

#include <functional>
#include <optional>
#include <string>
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

/// The play state of one game, with the values a game starts from: `InitController` and
/// `RestartGame` reset it with one assignment. The controller inherits it, so the state
/// reads by its own names (`AllEmojis`, `curScore`, `onBoom`, ...).
struct PlayState {
    /// Every piece built since the last restart: spawned pieces are appended, merged pieces
    /// inserted at the front, so the last is the current piece (waiting, or just dropped).
    std::vector<WatermelonEmojiInfo> AllEmojis;
    /// Hash codes of recently accepted merge pairs, larger first, oldest pair first.
    std::vector<int> MergeEmojiId;
    /// Spawn counter: chooses the next spawned piece's level (GetEmojiIndex).
    int buildEmojiCount = 0;
    /// Level of the piece the next spawn builds. It is drawn one spawn ahead, when the
    /// piece before it spawns, so the top bar can show it; whether it is shown changes
    /// nothing in the game.
    int nextEmojiIndex = 0;
    /// The random source the spawned levels are drawn from, and nothing else: seeded when a
    /// game starts, so a game's pieces follow from its seed alone (effects and merges draw
    /// from the engine's source), and a kept game deals on as it would have.
    engine::RandomSource dealer{1};
    bool isGameOver = false;
    /// A press on the play area is in progress.
    bool isTouching = false;
    /// Score increments still to be counted up on the score label.
    std::vector<int> MergeScore;
    /// Merges since the last spawn, plus one.
    int combo = 1;
    int curScore = 0;
    /// Sets the delay of the next accepted merge; 0 after every spawn.
    int mergeCount = 0;
    /// The bomb is armed.
    bool onBoom = false;
    /// The heart is armed.
    bool onHeart = false;
    /// Set by the press that throws a bomb, so that press's release reaches no piece.
    bool boomTapTaken = false;
    /// The number on the score label, and the total it counts toward. Every count-up step
    /// raises the one label by one point, never past the newest total: overlapping counts
    /// add up instead of each writing its own running value, and counts left over from a
    /// restarted game cannot bring back the old score.
    int shownScore = 0;
    int scoreLabelTarget = 0;
    /// The saved best score as it was when this game began: the result screen marks a new
    /// best against it, so a game that beat it, continued and ended again still shows it.
    int bestAtGameStart = 0;
    /// The game came back from a kept game at launch (GameKeeper), rather than being dealt.
    bool resumed = false;
    /// The day of a daily game ("2027-01-04"), whose `dealer` is seeded from the day alone
    /// (game/DailyDeal.h); empty for a normal game, whose dealer is seeded from the engine's
    /// random source.
    std::string dailyDate;
};

class GameViewController : public KWGameUtil::Singleton<GameViewController>, public PlayState, public PieceEvents {
public:
    // The container, kept over restarts; set by SetEmojiParent.
    engine::Ref<engine::Transform> mEmojiParent;
    /// Spawn point, in the container's local space.
    engine::Vec3 watermelonOriginLocalPos{};

    bool IsGameOver() const override { return isGameOver; }
    void SetIsGameOver(bool v) { isGameOver = v; }
    bool IsOnBoom() const { return onBoom; }
    void SetIsOnBoom(bool v) { onBoom = v; }
    bool IsOnHeart() const { return onHeart; }
    void SetIsOnHeart(bool v) { onHeart = v; }
    int MaxEmojiIndex() const { return PlayRules::MAX_EMOJI_INDEX; }

    // Start-up and spawning.
    /// The play state as a game starts from (the container stays).
    void InitController();
    /// Records the container and fixes the spawn point from the screen height now.
    void SetEmojiParent(engine::Transform* container);
    /// A new game: the dealer seeded from the engine's random source, a first piece of level 1.
    void BuildGame();
    void BuildEmoji(int level);
    /// Level of a spawned piece from the spawn counter (random from the fifth on); drawn for
    /// the piece after the one just spawned, whose counter buildEmojiCount holds then.
    int GetEmojiIndex();
    /// The spawn table for a counter value and one uniform draw r in [0, 1].
    static int EmojiIndexFor(int counter, float r);

    // Pointer, forwarded by the game screen while the game is not over.
    void OnMouseDown();
    void OnMouseDrag();
    void OnReleaseMouse();
    /// Keyboard or gamepad: moves the waiting piece sideways by `containerUnits`, kept inside
    /// the jar like a drag; refused when a press would be (game over, bomb armed, dropped).
    /// The drop key is a release (OnReleaseMouse).
    void OnKeyMove(float containerUnits);

    // Merging and scoring.
    void MergeEmoji(engine::Transform* trans1, engine::Transform* trans2, int emojiIndex) override;
    /// Builds a merged piece of `emojiIndex` at a local position of the container.
    Emoji* BuildMergeWatermelonEmoji(int emojiIndex, engine::Vec3 pos, bool needShowHeartBoom);
    void AddScore(int points);
    int GetCurScore() const { return curScore; }
    void ResetScore() { curScore = 0; }
    int GetBestScore() const;
    void RefreshViewScoreText();
    void RefreshViewBestScoreText();
    /// Shows which day's deal a daily game plays (the DailyTag label), and hides it otherwise.
    void RefreshDailyTag();
    void CheckNeedRefreshBestScore();
    void AddComboCount();
    void ResetComboCount() { combo = 1; }

    // Danger line and game over.
    void SetGameOver(bool gameOver) override;
    void PlayWarning();
    void ContinueGame();
    /// A new game: every piece removed, the play state reset, an armed tool disarmed. With a
    /// day ("2027-01-04") it is that day's daily game, else a normal one.
    void RestartGame(const std::string& dailyDate = {});
    /// A daily game is being played.
    bool IsDaily() const { return !dailyDate.empty(); }
    /// Told of every restart, once the play state is reset and before the new game is dealt
    /// (GameKeeper forgets the kept game).
    std::function<void()> onRestart;
    void RemoveAllEmojisDurty();

    // The kept game (GameKeeper keeps it on disk).
    /// The game as it stands; nullopt while nothing is worth keeping (nothing dropped yet, no
    /// score). The bomb's target is gone already; an armed tool is not kept.
    std::optional<KeptGame> KeepGame() const;
    /// What keeps a kept game from coming back into this jar (a piece outside its walls,
    /// below its floor or above the screen), or empty.
    std::string CheckKeptGame(const KeptGame& kept) const;
    /// Brings a kept game back in place of a new one, before the first frame: its pieces at
    /// full size where they were, moving as they did, and the waiting piece (or, with none,
    /// the spawn that was due); the result screen when it was over. No tool is armed.
    void ResumeGame(const KeptGame& kept);

    // Tools: the rows of the tool table, each with its stock, its button and its rules
    // (game/tools/). The named operations below are the tools' entry points; they forward to
    // the table.
    ToolTable& Tools() { return tools_; }
    /// Bomb button: with an empty stock opens the tool reward screen for bombs; otherwise,
    /// with more than the waiting piece in play and the heart not armed, arms or disarms.
    void OnBoomButton() { tools_.Press(BtnType::Boom); }
    /// Heart button: with an empty stock opens the tool reward screen for hearts; otherwise,
    /// with the bomb not armed, disarms (the piece gets its face back) or turns the waiting
    /// piece into a heart. A piece already dropped is left alone.
    void OnHeartButton() { tools_.Press(BtnType::Heart); }
    /// Every tool's frame step; called every frame by the game screen. In bomb mode, a press
    /// on a piece other than the current one throws a bomb at it and spends one (refused with
    /// an empty stock).
    void SelectEmojiToBoom() { tools_.Update(); }
    /// Fades the play-field mask in (to PlayRules::MASK_ALPHA) or out (then deactivates it).
    void ShowMask();
    void HideMask();

    /// Opens the tool reward screen offering `kind`.
    static void OpenToolReward(BtnType kind) { Instance().tools_.OpenReward(kind); }
    /// A stock of 0 (or, from a damaged save, below) counts as empty.
    bool IsToolEmpty(BtnType kind) const { return tools_.IsEmpty(kind); }
    /// One less in stock and saved; nothing when the stock is already empty.
    void ReduceToolCount(BtnType kind) { tools_.Reduce(kind); }
    /// `count` more in stock (none for 0), saved, and both count labels refreshed.
    void GrantTool(BtnType kind, int count) { tools_.Grant(kind, count); }
    /// The stock on the tool button's count label.
    void RefreshViewToolCount(BtnType kind) { tools_.RefreshCount(kind); }
    /// true: a particle starts lapping the tool's button; false: those running fade out and go.
    void ToolParticlePlay(BtnType kind, bool play) { tools_.ParticlePlay(kind, play); }

    bool IsBoomBtnEmpty() const { return IsToolEmpty(BtnType::Boom); }
    bool IsHeartBtnEmpty() const { return IsToolEmpty(BtnType::Heart); }
    void ReduceBoomBtnCount() { ReduceToolCount(BtnType::Boom); }
    void ReduceHeartBtnCount() { ReduceToolCount(BtnType::Heart); }
    void RefreshViewBoomBtnCount() { RefreshViewToolCount(BtnType::Boom); }
    void RefreshViewHeartBtnCount() { RefreshViewToolCount(BtnType::Heart); }
    void BoomParticlePlay(bool play) { ToolParticlePlay(BtnType::Boom, play); }
    void HeartParticlePlay(bool play) { ToolParticlePlay(BtnType::Heart, play); }
    /// Every count label, after a reward.
    void RefreshViewBtnToolsCount() { tools_.RefreshCounts(); }

    /// The current piece's record (the last one), or nullptr when there is none.
    WatermelonEmojiInfo* CurrentEmoji();
    /// Screen pixels → the x of the point at the container's depth, in world units.
    float ScreenToFieldX(engine::Vec2 screen) const;
    /// A world x for a piece, kept inside the jar's walls by the piece's full-size radius, so
    /// that no drag or release can lose it outside the jar.
    float InsideJarX(const engine::Transform& piece, float worldX) const;
    /// The container's parent (the game screen root), where the labels live.
    engine::Transform* ViewRoot() const;

private:
    friend class KWGameUtil::Singleton<GameViewController>;
    GameViewController() : tools_([this] { return ViewRoot(); }) {}
    void MergeStep(const engine::Ref<engine::Transform>& a, const engine::Ref<engine::Transform>& b, int level,
                   bool heart);
    /// The spawn that follows a release: the next piece, the one after it drawn, combo back to 1.
    void SpawnNext();
    /// Counts the score label up by `points`, one point per PlayRules::SCORE_COUNT_STEP_SECONDS.
    void CountScoreLabelUp(int points);
    Emoji* MakePiece(int level);

    /// Games dealt by this controller (BuildGame), which seeds each dealer apart.
    uint64_t gamesDealt_ = 0;
    /// The tools, made from the rows registered at start-up.
    ToolTable tools_;
};
