#pragma once
// The component on every piece: its level, its physics switch, the falling tail, landing,
// contact reports between equal pieces, the merge squash, the splash on removal, and the
// line timer of the danger line. The heart and bomb tools add their visuals here.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

#include <vector>

namespace engine {
class Image;
class ParticleSystem;
class Rigidbody2D;
class CircleCollider2D;
class Transform;
} // namespace engine

class Emoji : public engine::Component {
public:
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
    static constexpr float GameOverTime = 2.f;
    /// Seconds left on the danger line.
    float lineTime = GameOverTime;
    /// The line timer is running.
    bool startCount = false;
    bool isHeart = false;
    int emojiIndex = 0;
    bool hasLanded = false;

    /// Length of the tail relative to the piece's width.
    static constexpr float TAIL_RATIO = 3.2427745f;
    static constexpr float GRAVITY_SCALE = 1.5f;

    bool IsHeart() const { return isHeart; }
    int EmojiIndex() const { return emojiIndex; }
    void SetEmojiIndex(int level) { emojiIndex = level; }
    bool HasLanded() const { return hasLanded; }
    void SetHasLanded(bool v) { hasLanded = v; }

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
    void BecomeHeart();
    void BecomeOriginEmoji();
    void ActiveHeartStreamParticle(bool act);
    void ActiveHeartParticle(bool act);
    void ShowBoomHeartParticle();
    // Bomb tool.
    void BecomeBoom(bool aim);

    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnDestroy() override;
};
