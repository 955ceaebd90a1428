/*
 * Runs one piece from its set-up to its removal. InitComponent adds the body and collider switched
 * off, and EnableComponent hands the piece to the physics. Contacts then mark it landed and report
 * matching pairs to the playfield; Update reports a spent line timer the same way. The tools
 * change the face through ChangeFace and ShowFace, with isHeart switching the contact rule.
 * Effects are separate objects, held through references that may turn empty, and OnDestroy ends
 * the piece's tweens, trails and streams.
 */
#include "game/playfield/Emoji.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/SoundController.h"
#include "game/playfield/MergeLiquid.h"
#include "game/playfield/PieceEvents.h"
#include "game/playfield/PlayRules.h"
#include "game/playfield/PlayfieldEffects.h"
#include "game/tools/HeartTail.h"

using namespace engine;

FACEFALL_COMPONENT(Emoji) {
    type.Field("mTailImage", &Emoji::mTailImage)
        .Field("mEmojiIcon", &Emoji::mEmojiIcon)
        .Field("mAimImage", &Emoji::mAimImage);
}

void Emoji::Start() {
    mHeartStreams.clear();
    mHeartParticleSys.clear();
    // Start decides the landed state: a value put into hasLanded earlier is overwritten, so a
    // piece that comes back landed must have startLanded set before this.
    hasLanded = startLanded;
    InitTail();
}

void Emoji::InitTail() {
    if (!mTailImage) return;
    const float w = transform().rect().width;
    Transform& tail = mTailImage->transform();
    // A piece 100 wide gets a tail about 324 long.
    tail.SetSizeDelta({w, w * TAIL_RATIO});
    tail.SetLocalPosition({0, 0, 0});
    SetTailActive(false);
}

void Emoji::SetTailActive(bool act) {
    if (!mTailImage) return;
    mTailImage->gameObject().SetActive(act);
    if (act) {
        mTailImage->color.a = 0;
        UiTweens::Fade(*mTailImage, 1, 0.5f);
    }
}

void Emoji::InitComponent() {
    GameObject& o = gameObject();
    mRb = o.AddComponent<Rigidbody2D>();
    mCc = o.AddComponent<CircleCollider2D>();
    // Width and emojiIndex must be final by now, as nothing in this class sets the radius again: a
    // width of 200 gives 100, or 50 at the top level.
    const float w = transform().rect().width;
    mCc->SetRadius(emojiIndex == PlayRules::MAX_EMOJI_INDEX ? w / 4 : w / 2);
    mRb->SetGravityScale(PlayRules::GRAVITY_SCALE);
    mRb->SetSimulated(false);
    mCc->SetEnabled(false);
    hasLanded = false;
}

void Emoji::EnableComponent() {
    if (mRb) mRb->SetSimulated(true);
    if (mCc) mCc->SetEnabled(true);
}

void Emoji::Update() {
    if (!startCount) return;
    lineTime -= Time::DeltaTime();
    if (lineTime < PlayRules::LINE_SPENT_BELOW_SECONDS) {
        // Cleared before the report, so one countdown ends the game once and not on every later
        // frame.
        startCount = false;
        if (playfield_) playfield_->SetGameOver(true);
    }
}

// Landing spreads by touch: the floor lands a piece, and so does a piece that has already landed.
// This is settled before the levels are compared, so unequal pieces land too.
void Emoji::OnCollisionEnter2D(const Collision2D& collision) {
    if (playfield_ && playfield_->IsGameOver()) return;
    if (emojiIndex == PlayRules::MAX_EMOJI_INDEX) return; // the top level neither lands nor merges
    GameObject* other = collision.gameObject;
    if (!other) return;
    if (other->Name() == "Floor") {
        ActiveHeartParticle(false);
        SetTailActive(false);
        hasLanded = true;
    }
    if (!other->CompareTag("Emoji")) return;
    Emoji* otherEmoji = other->GetComponent<Emoji>();
    if (!otherEmoji) return;
    if (otherEmoji->hasLanded) {
        SetTailActive(false);
        hasLanded = true;
        if (isHeart) ActiveHeartParticle(false);
    }
    const int level = otherEmoji->emojiIndex;
    if (isHeart) {
        if (level == PlayRules::MAX_EMOJI_INDEX) return;
        // A heart takes its partner's level: a level 2 heart touching a level 4 piece (below the
        // top level) reports a merge at 4.
        emojiIndex = level;
    } else if (level != emojiIndex) {
        return;
    }
    if (playfield_) playfield_->MergeEmoji(&transform(), &other->transform(), emojiIndex);
}

void Emoji::DoMergeAni() {
    // Kept in a member so that OnDestroy can stop the 0.3 s squash if the piece goes first.
    sequence = Tweens::NewSequence();
    transform().SetLocalRotation(float(Random::Range(0, 360)));
    Transform& t = transform();
    sequence.Append(Tweens::Scale(t, Vec3{0.6f, 1.5f, 1}, 0.1f))
        .Append(Tweens::Scale(t, Vec3{1.5f, 0.6f, 1}, 0.1f))
        .Append(Tweens::Scale(t, Vec3{1, 1, 1}, 0.1f));
}

void Emoji::DestroyEmoji() {
    // Destroy only queues the removal, so without this check a second call before it takes effect
    // would splash and sound again.
    if (!IsAlive() || gameObject().IsDestroyQueued()) return;
    Transform* container = transform().parent();
    auto tmpl = Resources::Load<ObjectTemplate>(MERGE_LIQUID_TEMPLATE);
    if (tmpl && container) {
        // A child of the container, not of the piece, so the splash outlasts the piece.
        Ref<GameObject> splash = Instantiate(*tmpl, container);
        if (splash) {
            splash->transform().SetLocalScale({1, 1, 1});
            if (auto* liquid = splash->GetComponent<MergeLiquid>())
                liquid->PlayMergeLiquid(transform().localPosition(), transform().rect().size(), 0);
        }
    }
    SoundController::Instance().PlayMergeEmoji();
    Destroy(&gameObject());
}

void Emoji::OnDestroy() {
    if (sequence) {
        sequence.Pause();
        sequence.Kill();
    }
    Tweens::Kill(&transform());
    if (mTailImage) Tweens::Kill(mTailImage.Get());
    if (mAimImage) Tweens::Kill(mAimImage.Get());
    // A heart's trail and stream end with the heart, wherever it goes.
    ActiveHeartParticle(false);
    ActiveHeartStreamParticle(false);
}

// --- heart and bomb tools ---

namespace {
/// A world point at depth 0, where the heart effects are placed.
Vec3 OnTheFieldPlane(Vec3 world) { return {world.x, world.y, 0}; }

// The held reference turns empty if the object goes sooner, and the wait does not depend on the
// piece that started it.
void DestroyLater(Ref<GameObject> object, float seconds) {
    Tweens::DelayedCall(seconds, [object = std::move(object)] {
        if (object) Destroy(object.Get());
    });
}
} // namespace

void Emoji::ChangeFace(const char* sprite, bool heart) {
    Transform& t = transform();
    // A face change still under way (or the scale-in of a new piece) gives way to this one.
    Tweens::Kill(&t);
    Ref<Emoji> self(this);
    // Copied because the shrink ends after this call has returned, while BecomeOriginEmoji passes
    // the text of a temporary string that dies with its own statement.
    std::string path = sprite;
    Tweens::Scale(t, 0.f, 0.1f).OnComplete([self, path, heart] {
        if (!self) return;
        self->ShowFace(path, heart);
        Tweens::Scale(self->transform(), 1.f, 0.3f).SetEase(Ease::OutBack);
    });
}

void Emoji::ShowFace(const std::string& sprite, bool heart) {
    auto face = Resources::Load<Sprite>(sprite);
    if (mEmojiIcon) mEmojiIcon->sprite = face;
    if (Image* root = gameObject().GetComponent<Image>()) {
        root->sprite = face;
        root->SetNativeSize();
    }
    // Must follow SetNativeSize, which may change the width the tail is sized from; it also hides
    // the tail.
    InitTail();
    isHeart = heart;
}

void Emoji::BecomeHeart() { ChangeFace(HEART_SPRITE, true); }

void Emoji::BecomeOriginEmoji() {
    ChangeFace((std::string(EMOJI_SPRITE_PREFIX) + std::to_string(emojiIndex)).c_str(), false);
}

void Emoji::ActiveHeartStreamParticle(bool act) {
    if (act) {
        if (Ref<GameObject> stream =
                playfield::SpawnEffect(HEART_STREAM_TEMPLATE, OnTheFieldPlane(transform().position())))
            mHeartStreams.emplace_back(&stream->transform());
        return;
    }
    for (Ref<Transform>& stream : mHeartStreams) {
        if (!stream) continue;
        if (auto* particles = stream->gameObject().GetComponent<ParticleSystem>()) particles->Stop();
        DestroyLater(Ref<GameObject>(&stream->gameObject()), HEART_EFFECT_SECONDS);
    }
    // Emptied at once although the stopped streams linger, so a repeated call does not schedule
    // their removal twice.
    mHeartStreams.clear();
}

void Emoji::ActiveHeartParticle(bool act) {
    if (act) {
        Ref<GameObject> trail = playfield::SpawnEffect(HEART_TAIL_TEMPLATE, OnTheFieldPlane(transform().position()));
        if (!trail) return;
        ParticleSystem* particles = trail->GetComponent<ParticleSystem>();
        // Held still while the trail is tied to the piece; the delayed Play starts it 0.1 s later
        // unless it has gone by then.
        if (particles) particles->Stop();
        if (auto* tail = trail->GetComponent<HeartTail>()) tail->InitHeartTail(&transform());
        Ref<ParticleSystem> ref(particles);
        Tweens::DelayedCall(0.1f, [ref] {
            if (ref) ref->Play();
        });
        if (particles) mHeartParticleSys.emplace_back(particles);
        return;
    }
    for (Ref<ParticleSystem>& particles : mHeartParticleSys) {
        if (!particles) continue;
        if (auto* tail = particles->gameObject().GetComponent<HeartTail>()) tail->DestroySelf();
    }
    mHeartParticleSys.clear();
}

void Emoji::ShowBoomHeartParticle() {
    if (Ref<GameObject> poof = playfield::SpawnEffect(HEART_POOF_TEMPLATE, OnTheFieldPlane(transform().position())))
        DestroyLater(poof, HEART_EFFECT_SECONDS);
}

void Emoji::BecomeBoom() { ShowAim(); }

void Emoji::ShowAim() {
    if (!mAimImage) return;
    Image& aim = *mAimImage;
    aim.gameObject().SetActive(true);
    aim.color.a = 0;
    Ref<Image> ref(&aim);
    // The second fade starts only when the first ends, 0.5 s in all, and leaves the image active
    // but transparent.
    UiTweens::Fade(aim, 1, 0.3f).OnComplete([ref] {
        if (ref) UiTweens::Fade(*ref, 0, 0.2f);
    });
}
