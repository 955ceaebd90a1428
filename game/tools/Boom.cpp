/*
 * Init does the sizing and then hands over to a routine that runs the whole blast and finally
 * destroys the object. Each call to Init adds a collider and starts a routine, so it is meant for
 * one call per object, once the rectangle has its width.
 */
#include "game/tools/Boom.h"

#include "engine/assets/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/SoundController.h"
#include "game/playfield/GameViewController.h"

using namespace engine;

FACEFALL_COMPONENT(Boom) { type.Field("mColiderTrans", &Boom::mColiderTrans).Method("Init", &Boom::Init); }

void Boom::Init() {
    const float w = transform().rect().width;
    if (mColiderTrans) {
        mColiderTrans->SetSizeDelta({w, w});
        // The collider sits below the centre in proportion to the width: a width of 107 gives y =
        // -20 and a radius of 53.5.
        mColiderTrans->SetLocalPosition({0, w * -20.f / 107.f, 0});
        mCc = mColiderTrans->gameObject().AddComponent<CircleCollider2D>();
        mCc->SetRadius(w * 0.5f);
    }
    StartRoutine(WaitAndDestory());
}

Routine Boom::WaitAndDestory() {
    co_await WaitSeconds(0.1);
    GameViewController& game = GameViewController::Instance();
    game.onBoom = false;
    game.BoomParticlePlay(false);
    auto key1 = Resources::Load<Sprite>(KEY_1);
    auto key2 = Resources::Load<Sprite>(KEY_2);
    auto key3 = Resources::Load<Sprite>(KEY_3);
    Image* image = gameObject().GetComponent<Image>();
    // The counter drops before it is tested, so it runs 11, 10 … 0: the flicker opens on key2 and
    // ends on key1, after 12 × 0.05 = 0.6 s.
    for (int counter = FLICKER_FRAMES; counter > 0;) {
        --counter;
        if (image) image->sprite = (counter % 2 != 0) ? key2 : key1;
        co_await WaitSeconds(FRAME_SECONDS);
    }
    if (image) image->sprite = key3;
    SoundController::Instance().PlayBoom();
    const float h = transform().rect().height;
    transform().SetSizeWithCurrentAnchors(0, h);
    co_await WaitSeconds(0.2);
    Destroy(&gameObject());
}
