// The play controller's bomb and heart tools: stocks, arming, aiming, the throw, the heart
// joker, and the lapping particles on the tool buttons.
#include "game/playfield/GameViewController.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiTweens.h"
#include "framework/animation/ButtonParticleMove.h"
#include "framework/ui/ViewController.h"
#include "framework/util/CoroutineUtils.h"
#include "game/SoundController.h"
#include "game/UserDataController.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameManager.h"
#include "game/playfield/PlayfieldAccess.h"
#include "game/screens/VideoGetBtnToolView.h"
#include "game/screens/ViewName.h"
#include "game/tools/ThrowBoomAni.h"

#include <algorithm>
#include <memory>
#include <string>

using namespace engine;
using KWGameUtil::CoroutineUtils;
using KWGameUtil::ViewController;
using KWGameUtil::ViewName;
using playfield::ComponentAt;
using playfield::Host;

void GameViewController::RefreshViewBoomBtnCount() {
    auto& data = UserDataController::Instance();
    if (TextLabel* label = ComponentAt<TextLabel>(ViewRoot(), "BoomButton/CountText"))
        label->SetText(std::to_string(data.BackpackData ? data.BackpackData->BoomBtnCount : 0));
}

void GameViewController::RefreshViewHeartBtnCount() {
    auto& data = UserDataController::Instance();
    if (TextLabel* label = ComponentAt<TextLabel>(ViewRoot(), "HeartButton/CountText"))
        label->SetText(std::to_string(data.BackpackData ? data.BackpackData->HeartBtnCount : 0));
}

bool GameViewController::IsBoomBtnEmpty() const {
    auto& data = UserDataController::Instance();
    return !data.BackpackData || data.BackpackData->BoomBtnCount <= 0;
}

bool GameViewController::IsHeartBtnEmpty() const {
    auto& data = UserDataController::Instance();
    return !data.BackpackData || data.BackpackData->HeartBtnCount <= 0;
}

void GameViewController::ReduceBoomBtnCount() {
    if (IsBoomBtnEmpty()) return;
    auto& data = UserDataController::Instance();
    data.BackpackData->BoomBtnCount -= 1;
    data.Save();
}

void GameViewController::ReduceHeartBtnCount() {
    if (IsHeartBtnEmpty()) return;
    auto& data = UserDataController::Instance();
    data.BackpackData->HeartBtnCount -= 1;
    data.Save();
}

void GameViewController::RefreshViewBtnToolsCount() {
    RefreshViewHeartBtnCount();
    RefreshViewBoomBtnCount();
}

namespace {
void OpenToolReward(KWGameUtil::BtnType type) {
    VideoGetBtnToolView::btnType = type;
    ViewController::ShowNormalView(ViewName::VIDEO_REWARD_BTN_TOOL_VIEW);
}

Emoji* EmojiOf(const WatermelonEmojiInfo* info) {
    return info && info->trans ? info->trans->gameObject().GetComponent<Emoji>() : nullptr;
}

/// A lapping particle effect on the button element at `path` under the game screen root.
Ref<Transform> StartButtonParticle(Transform* root, const char* path) {
    Transform* target = root ? root->Find(path) : nullptr;
    auto tmpl = Resources::Load<ObjectTemplate>(GameViewController::BUTTON_PARTICLE_TEMPLATE);
    if (!tmpl || !target) {
        Log::Error(std::string("tools: no button particle for ") + path);
        return {};
    }
    Ref<GameObject> effect = Instantiate(*tmpl);
    if (!effect) return {};
    effect->transform().SetLocalScale({1, 1, 1});
    if (auto* move = effect->GetComponent<ButtonParticleMove>()) move->InitPath(target);
    return Ref<Transform>(&effect->transform());
}

void StopButtonParticles(std::vector<Ref<Transform>>& effects) {
    for (Ref<Transform>& t : effects)
        if (t)
            if (auto* move = t->gameObject().GetComponent<ButtonParticleMove>()) move->DestroySlef();
    effects.clear();
}
} // namespace

void GameViewController::OnBoomButton() {
    if (IsBoomBtnEmpty()) {
        OpenToolReward(KWGameUtil::BtnType::Boom);
        return;
    }
    if (AllEmojis.size() <= 1 || onHeart) return;
    if (onBoom) {
        onBoom = false;
        BoomParticlePlay(false);
        HideMask();
    } else {
        ShowMask();
        onBoom = true;
        BoomParticlePlay(true);
    }
}

void GameViewController::ShowMask() {
    Image* mask = ComponentAt<Image>(ViewRoot(), "Mask");
    if (!mask) return;
    Tweens::Kill(mask); // a fade-out under way must not hide it again
    mask->gameObject().SetActive(true);
    mask->color.a = 0;
    UiTweens::Fade(*mask, MASK_ALPHA, MASK_SECONDS);
}

void GameViewController::HideMask() {
    Image* mask = ComponentAt<Image>(ViewRoot(), "Mask");
    if (!mask || !mask->gameObject().activeSelf()) return;
    Tweens::Kill(mask);
    Ref<Image> ref(mask);
    UiTweens::Fade(*mask, 0, MASK_SECONDS).OnComplete([ref] {
        if (ref) ref->gameObject().SetActive(false);
    });
}

void GameViewController::BoomParticlePlay(bool play) {
    if (!play) return StopButtonParticles(boomBtnParticleTrans);
    if (Ref<Transform> t = StartButtonParticle(ViewRoot(), "BoomButton/ParticlePath"))
        boomBtnParticleTrans.push_back(t);
}

void GameViewController::HeartParticlePlay(bool play) {
    if (!play) return StopButtonParticles(heartBtnParticleTrans);
    if (Ref<Transform> t = StartButtonParticle(ViewRoot(), "HeartButton/ParticlePath"))
        heartBtnParticleTrans.push_back(t);
}

void GameViewController::SelectEmojiToBoom() {
    if (!onBoom || !Input::GetMouseButtonDown(0)) return;
    Camera* cam = Camera::main();
    Engine* engine = Engine::Current();
    if (!cam || !engine || !mEmojiParent) return;
    const Vec2 pointer = Input::PointerPosition();
    const Vec3 world = cam->ScreenToWorldPoint({pointer.x, pointer.y, 0});
    Collider2D* hit = engine->GetModule<PhysicsWorld>().OverlapPoint({world.x, world.y});
    if (!hit || !hit->gameObject().CompareTag("Emoji")) return;
    Emoji* target = hit->gameObject().GetComponent<Emoji>();
    if (!target) return;
    Transform* targetTrans = &target->transform();
    const WatermelonEmojiInfo* cur = CurrentEmoji();
    if (cur && cur->trans == targetTrans) return;
    // The stock cannot go below 0: a second tap inside the window before bomb mode ends
    // throws only while bombs are left.
    if (IsBoomBtnEmpty()) return;
    auto tmpl = Resources::Load<ObjectTemplate>(THROW_BOOM_TEMPLATE);
    Transform* button = ViewRoot() ? ViewRoot()->Find("BoomButton") : nullptr;
    if (!tmpl || !button) {
        Log::Error(std::string("bomb: cannot throw without ") + (tmpl ? "the bomb button" : THROW_BOOM_TEMPLATE));
        return;
    }
    ReduceBoomBtnCount();
    RefreshViewBoomBtnCount();
    boomTapTaken = true;
    target->BecomeBoom();
    Ref<Transform> targetRef(targetTrans);
    auto first = std::find_if(AllEmojis.begin(), AllEmojis.end(),
                              [&](const WatermelonEmojiInfo& r) { return r.trans == targetTrans; });
    if (first != AllEmojis.end()) AllEmojis.erase(first);
    Ref<GameObject> bomb = Instantiate(*tmpl);
    HideMask();
    if (!bomb) return;
    bomb->transform().SetParent(mEmojiParent.Get(), true);
    bomb->transform().SetLocalScale({1, 1, 1});
    bomb->transform().SetPosition(button->position());
    ThrowBoomAni* throwAni = bomb->GetComponent<ThrowBoomAni>();
    if (!throwAni) return;
    throwAni->InitBoomMoveAni(targetTrans->position(), [this, targetRef] {
        if (!targetRef) return;
        if (Emoji* e = targetRef->gameObject().GetComponent<Emoji>()) e->DestroyEmoji();
        std::erase_if(AllEmojis, [&](const WatermelonEmojiInfo& r) { return r.trans == targetRef; });
    });
}

void GameViewController::OnHeartButton() {
    if (IsHeartBtnEmpty()) {
        OpenToolReward(KWGameUtil::BtnType::Heart);
        return;
    }
    if (onBoom) return;
    WatermelonEmojiInfo* cur = CurrentEmoji();
    Emoji* piece = EmojiOf(cur);
    if (onHeart) {
        onHeart = false;
        HeartParticlePlay(false);
        if (piece) {
            piece->ActiveHeartStreamParticle(false);
            piece->BecomeOriginEmoji();
        }
        return;
    }
    // Only the waiting piece can become a heart: one already dropped would be a free joker.
    if (!piece || cur->isDropped || piece->IsHeart()) return;
    onHeart = true;
    piece->ActiveHeartStreamParticle(true);
    HeartParticlePlay(true);
    piece->BecomeHeart();
}

void GameViewController::DisarmTools() {
    HideMask();
    boomTapTaken = false;
}
