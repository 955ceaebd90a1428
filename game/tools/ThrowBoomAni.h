#pragma once
// The thrown bomb: flies from the bomb button to the target point along an arc in
// PlayRules::BOMB_FLIGHT_SECONDS, growing to PEAK_SCALE and back while it turns, trailing
// white smoke; on arrival it hides, spawns the explosion, opens the blast circle for
// PlayRules::BLAST_SECONDS and then destroys itself. Its timers (the end of bomb mode, the
// smoke's and the explosion's) are tweens without a target, so they outlive the bomb. Bomb
// mode and the button particles are the thrower's: the bomb tells it when (BombThrower).
//
// The blast circle destroys every piece it meets except one of the highest level met: at
// each contact the lower of the kept piece and the newcomer goes; between equals the kept
// one goes and the newcomer stays. Blasted pieces score nothing.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/playfield/PlayRules.h"

#include <functional>
#include <vector>

namespace engine {
class CircleCollider2D;
class Collider2D;
class ParticleSystem;
} // namespace engine
class Emoji;
class WhiteSmokeMove;

/// What a thrown bomb tells the tool that threw it. The thrower outlives its bombs.
class BombThrower {
public:
    virtual ~BombThrower() = default;
    /// PlayRules::BOMB_MODE_AFTER_THROW_SECONDS after the throw, whether or not the bomb is
    /// still there: bomb mode ends.
    virtual void OnBombModeOver() = 0;
    /// The bomb arrived, before its blast circle opens.
    virtual void OnBombArrived() = 0;
    /// The blast circle destroyed a piece.
    virtual void OnPieceBlasted() = 0;
};

class ThrowBoomAni : public engine::Component {
public:
    static constexpr const char* SMOKE_TEMPLATE = "Prefabs/Animation/SmokeWhite";
    static constexpr const char* EXPLOSION_TEMPLATE = "Prefabs/Animation/GasExplosionFire";
    /// Points sampled along the flight curve (the start point is not among them).
    static constexpr int PATH_POINTS = 100;
    /// Offset of the curve's control point from the midpoint, world units.
    static constexpr engine::Vec3 CONTROL_OFFSET{1, 4, 0};
    /// The flight's size: growing from nothing to PEAK_SCALE, then back to 1 as it arrives.
    static constexpr float GROW_SECONDS = 1.1f;
    static constexpr float SHRINK_SECONDS = 0.4f;
    static constexpr float PEAK_SCALE = 2.f;
    static_assert(GROW_SECONDS + SHRINK_SECONDS == PlayRules::BOMB_FLIGHT_SECONDS,
                  "the bomb is back to size on arrival");
    /// The turn over the flight, degrees about the axis facing the viewer.
    static constexpr float SPIN_DEGREES = -270.f;
    /// Seconds after arrival until the tail particles stop; the blast circle stays open
    /// BLAST_REST_SECONDS more.
    static constexpr float TAIL_SECONDS = 0.4f;
    static constexpr float BLAST_REST_SECONDS = 0.8f;
    static_assert(TAIL_SECONDS + BLAST_REST_SECONDS == PlayRules::BLAST_SECONDS,
                  "the blast circle stays open PlayRules::BLAST_SECONDS");
    /// Seconds the explosion and the smoke stay after arrival.
    static constexpr float EXPLOSION_SECONDS = 2.f;
    static constexpr float SMOKE_SECONDS = 4.f;

    /// The bomb's tail particles; set in the template.
    engine::Ref<engine::ParticleSystem> mBoomParticleSys;
    /// The blast circle, added on arrival.
    engine::Ref<engine::CircleCollider2D> mCc;
    /// Pieces the blast circle met and has not destroyed (at most one after each contact).
    std::vector<engine::Ref<Emoji>> possibleBoomEmojis;

    /// Who is told of the flight's moments; set before InitBoomMoveAni. Without one, nobody is.
    void SetThrower(BombThrower* thrower) { thrower_ = thrower; }
    /// Starts the flight from where the bomb is now to `targetPos` (world); `Completed` runs
    /// on arrival, after the blast circle is on.
    void InitBoomMoveAni(engine::Vec3 targetPos, std::function<void()> Completed);

    /// `count` points of the quadratic Bézier curve start → control → end at t = i / count,
    /// i = 1 … count; the last is `end`.
    static std::vector<engine::Vec3> GetBeizerList(engine::Vec3 start, engine::Vec3 control, engine::Vec3 end,
                                                   int count);

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerStay2D(engine::Collider2D& other) override;
    void OnDestroy() override;

private:
    void InitBoomRotate();
    void InitBoomEmoji();
    void InitBoomTailParticle();
    void Arrive();
    engine::Routine BoomAndDestory();
    void ShowBoomParticle();
    void HideBoomTailParticle();
    void HideBoom();
    void BoomEmoji();
    void OnBlastContact(engine::Collider2D& other);

    engine::Ref<WhiteSmokeMove> smoke_;
    std::function<void()> completed_;
    BombThrower* thrower_ = nullptr;
};
