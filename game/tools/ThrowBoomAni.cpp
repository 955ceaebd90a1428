/*
 * Moves an object along a sampled curve, then turns it into a trigger circle that removes pieces.
 * InitBoomMoveAni starts the tweens and the smoke; the end of the path tween calls Arrive, which
 * hides the image, adds the circle and starts the coroutine that finally destroys the object.
 * While that coroutine waits, trigger callbacks share possibleBoomEmojis, which carries the kept
 * piece from one contact to the next. SetThrower has to come first because the bomb-mode timer
 * copies the pointer when the flight starts.
 */
#include "game/tools/ThrowBoomAni.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/PlayfieldEffects.h"
#include "game/tools/WhiteSmokeMove.h"

#include <algorithm>
#include <climits>

using namespace engine;

FACEFALL_COMPONENT(ThrowBoomAni) { type.Field("mBoomParticleSys", &ThrowBoomAni::mBoomParticleSys); }

using playfield::SpawnEffect;

std::vector<Vec3> ThrowBoomAni::GetBeizerList(Vec3 s, Vec3 c, Vec3 e, int count) {
    std::vector<Vec3> out;
    // Guards the reserve below, where a negative count cast to size_t would become a huge size.
    if (count <= 0) return out;
    out.reserve(size_t(count));
    for (int i = 1; i <= count; ++i) {
        // With s = (0, 0), c = (1, 4), e = (2, 0) and count = 2, i = 1 gives t = 0.5 and the point
        // (1, 2); i = 2 gives t = 1, u = 0 and the end point itself.
        const float t = float(i) / float(count);
        const float u = 1 - t;
        out.push_back(s * (u * u) + c * (2 * u * t) + e * (t * t));
    }
    return out;
}

void ThrowBoomAni::Start() {
    InitBoomRotate();
    InitBoomEmoji();
    if (mBoomParticleSys) mBoomParticleSys->Stop();
}

void ThrowBoomAni::InitBoomRotate() {
    Tweens::Rotate(transform(), SPIN_DEGREES, PlayRules::BOMB_FLIGHT_SECONDS, RotateMode::Beyond360)
        .SetEase(Ease::Linear);
}

void ThrowBoomAni::InitBoomEmoji() { possibleBoomEmojis.clear(); }

void ThrowBoomAni::InitBoomTailParticle() {
    if (mBoomParticleSys) mBoomParticleSys->Stop();
}

void ThrowBoomAni::InitBoomMoveAni(Vec3 targetPos, std::function<void()> Completed) {
    completed_ = std::move(Completed);
    Transform& t = transform();
    const Vec3 s = t.position();
    // From (0, 0, 0) to (4, 2, 0) the midpoint is (2, 1, 0) and the control point (3, 5, 0), so
    // the curve passes through (2.5, 3, 0) halfway.
    const Vec3 control = (s + targetPos) * 0.5f + CONTROL_OFFSET;
    std::vector<Vec3> points = GetBeizerList(s, control, targetPos, PATH_POINTS);

    // Captures the thrower by value and not this, since the bomb may be gone when the timer fires.
    Tweens::Float(0, 1, PlayRules::BOMB_MODE_AFTER_THROW_SECONDS).OnComplete([thrower = thrower_] {
        if (thrower) thrower->OnBombModeOver();
    });

    if (Ref<GameObject> smoke = SpawnEffect(SMOKE_TEMPLATE, s)) {
        if (auto* particles = smoke->GetComponent<ParticleSystem>()) {
            particles->Stop();
            particles->Clear();
            particles->Play();
        }
        smoke_ = smoke->GetComponent<WhiteSmokeMove>();
        if (smoke_) smoke_->InitFollowBoom(&t);
    }

    // Capturing this relies on OnDestroy, which kills the tweens on this transform, so a bomb
    // destroyed in flight does not arrive.
    Tweens::Path(t, std::move(points), PlayRules::BOMB_FLIGHT_SECONDS).SetEase(Ease::Linear).OnComplete([this] {
        Arrive();
    });

    t.SetLocalScale({0, 0, 0});
    Ref<Transform> self(&t);
    // The shrink is created only when the growth completes, so it goes through a Ref tested at
    // that moment.
    Tweens::Scale(t, PEAK_SCALE, GROW_SECONDS).OnComplete([self] {
        if (self) Tweens::Scale(*self, 1.f, SHRINK_SECONDS);
    });
}

void ThrowBoomAni::Arrive() {
    if (smoke_) {
        if (auto* particles = smoke_->gameObject().GetComponent<ParticleSystem>()) particles->Stop();
        // A local copy lets the timer work without the bomb, which goes 1.2 seconds after arrival
        // while the smoke stays for 4.
        Ref<WhiteSmokeMove> smoke = smoke_;
        Tweens::DelayedCall(SMOKE_SECONDS, [smoke] {
            if (smoke) smoke->DestorySelf();
        });
    }
    HideBoom();
    // The order matters: the thrower hears of the arrival before any OnPieceBlasted, and
    // completed_ runs last, once the circle and the closing coroutine exist.
    if (thrower_) thrower_->OnBombArrived();
    BoomEmoji();
    StartRoutine(BoomAndDestory());
    if (completed_) completed_();
}

// Hides the object without destroying it, because it still has to carry the blast circle and the
// coroutine.
void ThrowBoomAni::HideBoom() {
    if (auto* image = gameObject().GetComponent<Image>()) image->color = Color(0, 0, 0, 0);
    if (auto* particles = gameObject().GetComponent<ParticleSystem>()) particles->Stop();
}

void ThrowBoomAni::BoomEmoji() {
    mCc = gameObject().AddComponent<CircleCollider2D>();
    mCc->SetRadius(PlayRules::BLAST_RADIUS);
    mCc->SetIsTrigger(true);
    mCc->SetOffset({0, 0});
}

Routine ThrowBoomAni::BoomAndDestory() {
    ShowBoomParticle();
    co_await WaitSeconds(TAIL_SECONDS);
    HideBoomTailParticle();
    co_await WaitSeconds(BLAST_REST_SECONDS);
    Destroy(&gameObject());
}

void ThrowBoomAni::ShowBoomParticle() {
    Ref<GameObject> fire = SpawnEffect(EXPLOSION_TEMPLATE, transform().position());
    if (!fire) return;
    Tweens::DelayedCall(EXPLOSION_SECONDS, [fire] {
        if (fire) Destroy(fire.Get());
    });
}

void ThrowBoomAni::HideBoomTailParticle() {
    if (mBoomParticleSys) mBoomParticleSys->Stop();
}

void ThrowBoomAni::OnTriggerEnter2D(Collider2D& other) { OnBlastContact(other); }
void ThrowBoomAni::OnTriggerStay2D(Collider2D& other) { OnBlastContact(other); }

void ThrowBoomAni::OnBlastContact(Collider2D& other) {
    // mCc is unset until arrival, so contacts made in flight are ignored.
    if (!mCc) return;
    GameObject& o = other.gameObject();
    if (!o.CompareTag("Emoji")) return;
    Emoji* emoji = o.GetComponent<Emoji>();
    if (!emoji) return;
    // Enter and Stay can both report the same piece. Without this test the kept piece would be
    // listed twice and destroyed as its own rival.
    if (std::find(possibleBoomEmojis.begin(), possibleBoomEmojis.end(), emoji) == possibleBoomEmojis.end()) {
        possibleBoomEmojis.emplace_back(emoji);
        // A piece gone meanwhile sorts first and is dropped without effect.
        auto level = [](const Ref<Emoji>& e) { return e ? e->EmojiIndex() : INT_MIN; };
        // Lowest level first: a kept 5 and a new 3 become 3, 5 and the 3 goes. For two 5s the
        // stable sort leaves the older one in front, so that one goes.
        std::stable_sort(possibleBoomEmojis.begin(), possibleBoomEmojis.end(),
                         [&](const Ref<Emoji>& a, const Ref<Emoji>& b) { return level(a) < level(b); });
    }
    if (possibleBoomEmojis.size() >= 2) {
        if (Emoji* lower = possibleBoomEmojis.front().Get()) lower->DestroyEmoji();
        possibleBoomEmojis.erase(possibleBoomEmojis.begin());
        if (thrower_) thrower_->OnPieceBlasted();
    }
}

void ThrowBoomAni::OnDestroy() { Tweens::Kill(&transform()); }
