#include "game/playfield/Emoji.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/SoundController.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/MergeLiquid.h"

using namespace engine;

FACEFALL_COMPONENT(Emoji) {
    type.Field("mTailImage", &Emoji::mTailImage)
        .Field("mEmojiIcon", &Emoji::mEmojiIcon)
        .Field("mAimImage", &Emoji::mAimImage);
}

void Emoji::Start() {
    mHeartStreams.clear();
    mHeartParticleSys.clear();
    hasLanded = false;
    InitTail();
}

void Emoji::InitTail() {
    if (!mTailImage) return;
    const float w = transform().rect().width;
    Transform& tail = mTailImage->transform();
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
    const float w = transform().rect().width;
    mCc->SetRadius(emojiIndex == GameViewController::MAX_EMOJI_INDEX ? w / 4 : w / 2);
    mRb->SetGravityScale(GRAVITY_SCALE);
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
    if (lineTime < 0.01f) {
        startCount = false;
        GameViewController::Instance().SetGameOver(true);
    }
}

void Emoji::OnCollisionEnter2D(const Collision2D& collision) {
    GameViewController& game = GameViewController::Instance();
    if (game.IsGameOver()) return;
    if (emojiIndex == GameViewController::MAX_EMOJI_INDEX) return; // the top level neither lands nor merges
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
        if (level == GameViewController::MAX_EMOJI_INDEX) return;
        emojiIndex = level;
    } else if (level != emojiIndex) {
        return;
    }
    game.MergeEmoji(&transform(), &other->transform(), emojiIndex);
}

void Emoji::DoMergeAni() {
    sequence = Tweens::NewSequence();
    transform().SetLocalRotation(float(Random::Range(0, 360)));
    Transform& t = transform();
    sequence.Append(Tweens::Scale(t, Vec3{0.6f, 1.5f, 1}, 0.1f))
        .Append(Tweens::Scale(t, Vec3{1.5f, 0.6f, 1}, 0.1f))
        .Append(Tweens::Scale(t, Vec3{1, 1, 1}, 0.1f));
}

void Emoji::DestroyEmoji() {
    if (!IsAlive() || gameObject().IsDestroyQueued()) return;
    Transform* container = transform().parent();
    auto tmpl = Resources::Load<ObjectTemplate>(GameViewController::MERGE_LIQUID_TEMPLATE);
    if (tmpl && container) {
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
}

// The heart and bomb visuals belong to the tools; without them a piece is never a heart
// and shows no aim.
void Emoji::BecomeHeart() {}
void Emoji::BecomeOriginEmoji() {}
void Emoji::ActiveHeartStreamParticle(bool) {}
void Emoji::ActiveHeartParticle(bool) {}
void Emoji::ShowBoomHeartParticle() {}
void Emoji::BecomeBoom(bool) {}
