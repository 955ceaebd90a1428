#pragma once
// The component on every piece: its level, its physics switch, the falling tail, landing,
// contact reports between equal pieces, the merge squash, the splash on removal, and the
// line timer of the danger line. The heart and bomb tools add their visuals here.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/playfield/PlayRules.h"

#include <string>
#include <vector>

class PieceEvents;

namespace engine {
class Image;
class ParticleSystem;
class Rigidbody2D;
class CircleCollider2D;
class Transform;
} // namespace engine

class Emoji : public engine::Component {
public:
    static constexpr const char* EMOJI_TEMPLATE = "Prefabs/View/GameView/Emoji";
    static constexpr const char* MERGE_LIQUID_TEMPLATE = "Prefabs/View/GameView/MergeLiquid";
    /// The picture of level n is this followed by n in decimal.
    static constexpr const char* EMOJI_SPRITE_PREFIX = "Images/Emojis/emoji_";

    // Set in the piece template.
    engine::Ref<engine::Image> mTailImage;
    engine::Ref<engine::Image> mEmojiIcon;
    engine::Ref<engine::Image> mAimImage;
    /// Running heart trails and streams (the heart tool).
    std::vector<engine::Ref<engine::ParticleSystem>> mHeartParticleSys;
    std::vector<engine::Ref<engine::Transform>> mHeartStreams;
    /// Added by InitComponent.
    engine::Ref<engine::Rigidbody2D> mRb;
    engine::Ref<engine::CircleCollider2D> mCc;
    /// The merge squash.
    engine::Sequence sequence;
    /// Seconds a landed piece may rest on the danger line.
    static constexpr float GameOverTime = PlayRules::LINE_SECONDS;
    /// Seconds left on the danger line.
    float lineTime = GameOverTime;
    /// The line timer is running.
    bool startCount = false;
    bool isHeart = false;
    int emojiIndex = 0;
    bool hasLanded = false;
    /// Whether the piece is landed once it starts: set for a landed piece of a kept game
    /// coming back; a new piece starts unlanded.
    bool startLanded = false;

    /// Length of the tail relative to the piece's width.
    static constexpr float TAIL_RATIO = 3.2427745f;

    bool IsHeart() const { return isHeart; }
    int EmojiIndex() const { return emojiIndex; }
    void SetEmojiIndex(int level) { emojiIndex = level; }
    bool HasLanded() const { return hasLanded; }
    void SetHasLanded(bool v) { hasLanded = v; }
    /// Who is told of merges and of the line timer running out; the builder sets it, and it
    /// outlives the piece. Without one, contacts merge nothing and the timer ends nothing.
    void SetPlayfield(PieceEvents* playfield) { playfield_ = playfield; }

    /// Adds the body and collider (radius from the rectangle now), physics off.
    void InitComponent();
    /// Physics on.
    void EnableComponent();
    void InitTail();
    /// Shows (fading in over 0.5 s) or hides the tail.
    void SetTailActive(bool act);
    /// Squash of a newly merged piece: a random turn, then three 0.1 s scale steps.
    void DoMergeAni();
    /// Removes the piece with a splash and the merge cue (nothing if it is already gone).
    void DestroyEmoji();

    // Danger line.
    void CountDownLineTime() { startCount = true; }
    void ResetLineTime() {
        startCount = false;
        lineTime = GameOverTime;
    }

    // Heart tool.
    static constexpr const char* HEART_SPRITE = "Images/Icons/heart_icon";
    static constexpr const char* HEART_STREAM_TEMPLATE = "Prefabs/Animation/HeartStream";
    static constexpr const char* HEART_TAIL_TEMPLATE = "Prefabs/Animation/HeartTail";
    static constexpr const char* HEART_POOF_TEMPLATE = "Prefabs/Animation/HeartPoof";
    /// Seconds a stopped stream or a poof stays before its object goes.
    static constexpr float HEART_EFFECT_SECONDS = 2.f;
    /// Shrinks (0.1 s) and comes back as the heart joker (0.3 s, OutBack); the heart flag is
    /// set at the end of the shrink. The collider keeps its radius.
    void BecomeHeart();
    /// The same, back to the level's own face; the heart flag is cleared at the end of the shrink.
    void BecomeOriginEmoji();
    /// Shows `sprite` as the piece's face at once, at its native size, with the heart flag
    /// `heart` (a kept heart coming back). The collider keeps its radius.
    void ShowFace(const std::string& sprite, bool heart);
    /// true: a heart stream at the piece's place (it does not follow); false: every stream
    /// stops and goes HEART_EFFECT_SECONDS later.
    void ActiveHeartStreamParticle(bool act);
    /// true: a heart trail that follows the piece, emitting from 0.1 s on; false: every trail
    /// stops and goes a little later.
    void ActiveHeartParticle(bool act);
    /// The poof of a merge a heart took part in, at the piece's place, for HEART_EFFECT_SECONDS.
    void ShowBoomHeartParticle();
    // Bomb tool.
    /// Marks the piece as the bomb's target: the aim fades in (0.3 s) and out (0.2 s).
    void BecomeBoom();

    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnDestroy() override;

private:
    void ShowAim();
    PieceEvents* playfield_ = nullptr;
    /// Shrinks, then shows `sprite` as the piece's face with the heart flag `heart`, and grows back.
    void ChangeFace(const char* sprite, bool heart);
};
