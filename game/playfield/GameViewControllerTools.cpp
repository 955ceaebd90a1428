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
#include "game/playfield/PlayfieldEffects.h"
#include "game/screens/VideoGetBtnToolView.h"
#include "game/screens/ViewName.h"
#include "game/tools/ThrowBoomAni.h"

#include <algorithm>
#include <memory>
#include <string>

using namespace engine;
using KWGameUtil::CoroutineUtils;
using KWGameUtil::ViewController;
using playfield::ComponentAt;
using playfield::Host;

namespace {
/// Where a tool lives on the game screen, under its root.
struct ToolButton {
    const char* countPath;
    const char* particlePath;
};

// Every kind but Heart gets the bomb button's paths, so a caller can use the result without
// testing it. The pointers are to string literals and stay valid for good.
ToolButton ButtonOf(BtnType kind) {
    if (kind == BtnType::Heart) return {"HeartButton/CountText", "HeartButton/ParticlePath"};
    return {"BoomButton/CountText", "BoomButton/ParticlePath"};
}

/// The saved stock of a tool, or nullptr before the player data is loaded (or for a value
/// that is no tool).
int* StockOf(BtnType kind) {
    // The pointer handed back reaches into the live player data: a write through it changes the
    // stock itself, and the callers follow it with Save().
    auto& data = UserDataController::Instance();
    if (!data.BackpackData) return nullptr;
    switch (kind) {
    case BtnType::Boom:
        return &data.BackpackData->BoomBtnCount;
    case BtnType::Heart:
        return &data.BackpackData->HeartBtnCount;
    }
    return nullptr;
}

// Takes a null entry or one whose transform is gone and answers null for both, so the result of
// CurrentEmoji() can be passed straight in.
Emoji* EmojiOf(const WatermelonEmojiInfo* info) {
    return info && info->trans ? info->trans->gameObject().GetComponent<Emoji>() : nullptr;
}
} // namespace

// The kind is set before the view is shown, because btnType is how the view is told which tool to
// give.
void GameViewController::OpenToolReward(BtnType kind) {
    VideoGetBtnToolView::btnType = kind;
    ViewController::ShowNormalView(ViewName::VIDEO_REWARD_BTN_TOOL_VIEW);
}

// Player data not yet loaded counts as an empty stock, so the tool buttons then open the reward
// view instead of arming anything.
bool GameViewController::IsToolEmpty(BtnType kind) const {
    const int* stock = StockOf(kind);
    return !stock || *stock <= 0;
}

void GameViewController::ReduceToolCount(BtnType kind) {
    // This test also covers a null stock, which is what allows the unchecked dereference that
    // follows.
    if (IsToolEmpty(kind)) return;
    *StockOf(kind) -= 1;
    UserDataController::Instance().Save();
}

void GameViewController::GrantTool(BtnType kind, int count) {
    if (int* stock = StockOf(kind)) *stock = AddSaturated(*stock, count);
    UserDataController::Instance().Save();
    RefreshViewBtnToolsCount();
}

void GameViewController::RefreshViewToolCount(BtnType kind) {
    const int* stock = StockOf(kind);
    if (TextLabel* label = ComponentAt<TextLabel>(ViewRoot(), ButtonOf(kind).countPath))
        label->SetText(std::to_string(stock ? *stock : 0));
}

void GameViewController::RefreshViewBtnToolsCount() {
    RefreshViewToolCount(BtnType::Heart);
    RefreshViewToolCount(BtnType::Boom);
}

// Returned by reference because ToolParticlePlay appends to the list and clears it in place.
std::vector<Ref<Transform>>& GameViewController::ToolParticles(BtnType kind) {
    return kind == BtnType::Heart ? heartBtnParticleTrans : boomBtnParticleTrans;
}

// Each start adds one more effect to the tool's list, and a stop ends all of them at once. Arming
// and CancelArmedTool call it in pairs; a second start without a stop would leave two effects
// lapping the same button.
void GameViewController::ToolParticlePlay(BtnType kind, bool play) {
    std::vector<Ref<Transform>>& running = ToolParticles(kind);
    if (!play) {
        for (Ref<Transform>& t : running)
            if (t)
                if (auto* move = t->gameObject().GetComponent<ButtonParticleMove>()) move->DestroySlef();
        // The entries whose object was already gone are dropped here too, so the next start begins
        // with an empty list.
        running.clear();
        return;
    }
    const char* path = ButtonOf(kind).particlePath;
    Transform* target = ViewRoot() ? ViewRoot()->Find(path) : nullptr;
    if (!target) {
        Log::Error(std::string("tools: no button particle for ") + path);
        return;
    }
    Ref<GameObject> effect = playfield::SpawnEffect(BUTTON_PARTICLE_TEMPLATE, target->position());
    if (!effect) return;
    if (auto* move = effect->GetComponent<ButtonParticleMove>()) move->InitPath(target);
    running.push_back(Ref<Transform>(&effect->transform()));
}

// Works as a toggle: one tap arms bomb mode, the next disarms it. The stock is tested first, so
// with no bombs left a tap leads to the reward view. No bomb is spent until SelectEmojiToBoom
// finds a target.
void GameViewController::OnBoomButton() {
    if (IsToolEmpty(BtnType::Boom)) {
        OpenToolReward(BtnType::Boom);
        return;
    }
    // A single entry may be just the current piece, which SelectEmojiToBoom refuses as a target,
    // so at least two are needed. The tools also exclude each other: OnHeartButton returns while
    // onBoom is set.
    if (AllEmojis.size() <= 1 || onHeart) return;
    if (onBoom) {
        CancelArmedTool();
    } else {
        ShowMask();
        onBoom = true;
        ToolParticlePlay(BtnType::Boom, true);
    }
}

void GameViewController::ShowMask() {
    Image* mask = ComponentAt<Image>(ViewRoot(), "Mask");
    if (!mask) return;
    Tweens::Kill(mask); // a fade-out under way must not hide it again
    mask->gameObject().SetActive(true);
    // The fade starts from clear even when it cuts a fade-out short, so the mask looks the same
    // each time it comes up.
    mask->color.a = 0;
    UiTweens::Fade(*mask, PlayRules::MASK_ALPHA, PlayRules::MASK_SECONDS);
}

void GameViewController::HideMask() {
    Image* mask = ComponentAt<Image>(ViewRoot(), "Mask");
    if (!mask || !mask->gameObject().activeSelf()) return;
    Tweens::Kill(mask);
    // The fade ends well after this call, and the mask may be destroyed by then, so the callback
    // holds a Ref and tests it.
    Ref<Image> ref(mask);
    UiTweens::Fade(*mask, 0, PlayRules::MASK_SECONDS).OnComplete([ref] {
        if (ref) ref->gameObject().SetActive(false);
    });
}

// Turns a press in bomb mode into a throw. The tests that can refuse the press come before the
// stock goes down, so a miss, a press on the current piece or a missing template costs no bomb and
// leaves the mode armed for another try.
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
    if (IsToolEmpty(BtnType::Boom)) return;
    auto tmpl = Resources::Load<ObjectTemplate>(THROW_BOOM_TEMPLATE);
    Transform* button = ViewRoot() ? ViewRoot()->Find("BoomButton") : nullptr;
    if (!tmpl || !button) {
        Log::Error(std::string("bomb: cannot throw without ") + (tmpl ? "the bomb button" : THROW_BOOM_TEMPLATE));
        return;
    }
    ReduceToolCount(BtnType::Boom);
    RefreshViewToolCount(BtnType::Boom);
    boomTapTaken = true;
    target->BecomeBoom();
    Ref<Transform> targetRef(targetTrans);
    // The target leaves the list at the throw, not at the hit, so code that walks AllEmojis no
    // longer meets it while the bomb flies. The erase can invalidate cur, which must not be used
    // after this.
    auto first = std::find_if(AllEmojis.begin(), AllEmojis.end(),
                              [&](const WatermelonEmojiInfo& r) { return r.trans == targetTrans; });
    if (first != AllEmojis.end()) AllEmojis.erase(first);
    Ref<GameObject> bomb = Instantiate(*tmpl);
    HideMask();
    if (!bomb) return;
    bomb->transform().SetParent(mEmojiParent.Get(), true);
    bomb->transform().SetLocalScale({1, 1, 1});
    // Set in world space and after the parenting, since the button belongs to the screen and not
    // to the container; the flight then starts at the button.
    bomb->transform().SetPosition(button->position());
    ThrowBoomAni* throwAni = bomb->GetComponent<ThrowBoomAni>();
    if (!throwAni) return;
    // Runs when the throw reports back, by which time the piece may be gone, hence the Ref. The
    // entry was already erased at the throw, so the sweep at the end normally finds nothing.
    throwAni->InitBoomMoveAni(targetTrans->position(), [this, targetRef] {
        if (!targetRef) return;
        if (Emoji* e = targetRef->gameObject().GetComponent<Emoji>()) e->DestroyEmoji();
        std::erase_if(AllEmojis, [&](const WatermelonEmojiInfo& r) { return r.trans == targetRef; });
    });
}

// The stock is only tested here, not reduced, so cancelling an armed heart has nothing to give
// back.
void GameViewController::OnHeartButton() {
    if (IsToolEmpty(BtnType::Heart)) {
        OpenToolReward(BtnType::Heart);
        return;
    }
    if (onBoom) return;
    WatermelonEmojiInfo* cur = CurrentEmoji();
    Emoji* piece = EmojiOf(cur);
    // Must come before the tests on the piece: an armed piece is already a heart, and the
    // IsHeart() test would refuse the tap that is meant to cancel it.
    if (onHeart) {
        CancelArmedTool();
        return;
    }
    // Only the waiting piece can become a heart: one already dropped would be a free joker.
    if (!piece || cur->isDropped || piece->IsHeart()) return;
    onHeart = true;
    piece->ActiveHeartStreamParticle(true);
    ToolParticlePlay(BtnType::Heart, true);
    piece->BecomeHeart();
}

// Disarms whichever tool is armed and tells the caller whether there was one. At most one can be,
// since each button refuses while the other tool is armed.
bool GameViewController::CancelArmedTool() {
    if (onBoom) {
        onBoom = false;
        ToolParticlePlay(BtnType::Boom, false);
        HideMask();
        return true;
    }
    if (!onHeart) return false;
    onHeart = false;
    ToolParticlePlay(BtnType::Heart, false);
    // With no current piece left there is no face to restore, but the flag and the button
    // particles have been reset all the same.
    if (Emoji* piece = EmojiOf(CurrentEmoji())) {
        piece->ActiveHeartStreamParticle(false);
        piece->BecomeOriginEmoji();
    }
    return true;
}
