#include "game/playfield/GameViewController.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/data/Localization.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiTweens.h"
#include "framework/ui/ViewController.h"
#include "framework/ui/WindowManager.h"
#include "framework/animation/ButtonParticleMove.h"
#include "framework/util/CoroutineUtils.h"
#include "game/SoundController.h"
#include "game/UserDataController.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameManager.h"
#include "game/playfield/MergeLiquid.h"
#include "game/screens/MergeNewEmojiView.h"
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

namespace {
template <class T>
T* ComponentAt(Transform* root, const char* path) {
    if (!root) return nullptr;
    Transform* t = root->Find(path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

void Host(Routine r) { GameManager::Instance().StartRoutine(std::move(r)); }
} // namespace

void GameViewController::InitController() {
    AllEmojis.clear();
    MergeEmojiId.clear();
    buildEmojiCount = 0;
    isGameOver = false;
    isTouching = false;
    MergeScore.clear();
    combo = 1;
    curScore = 0;
    mergeCount = 0;
    onBoom = false;
    onHeart = false;
    boomBtnParticleTrans.clear();
    heartBtnParticleTrans.clear();
}

void GameViewController::SetEmojiParent(Transform* container) {
    mEmojiParent = container;
    if (!container) return;
    const Vec3 lp = container->localPosition();
    watermelonOriginLocalPos = {lp.x, lp.y + float(Screen::Height()) / 4.5f, 0};
}

Transform* GameViewController::ViewRoot() const { return mEmojiParent ? mEmojiParent->parent() : nullptr; }

WatermelonEmojiInfo* GameViewController::CurrentEmoji() { return AllEmojis.empty() ? nullptr : &AllEmojis.back(); }

void GameViewController::BuildGame() {
    buildEmojiCount = 1;
    MergeScore.clear();
    BoomParticlePlay(false);
    HeartParticlePlay(false);
    curScore = 0;
    BuildEmoji(1);
}

Emoji* GameViewController::MakePiece(int level) {
    if (!mEmojiParent) {
        Log::Error("play field: no container to build a piece in");
        return nullptr;
    }
    auto sprite = Resources::Load<Sprite>(EMOJI_SPRITE_PREFIX + std::to_string(level));
    auto tmpl = Resources::Load<ObjectTemplate>(EMOJI_TEMPLATE);
    if (!tmpl) return nullptr;
    Ref<GameObject> piece = Instantiate(*tmpl, mEmojiParent.Get());
    if (!piece) return nullptr;
    Emoji* emoji = piece->GetComponent<Emoji>();
    if (!emoji) {
        Log::Error(std::string("play field: the piece template has no Emoji component: ") + EMOJI_TEMPLATE);
        Destroy(piece.Get());
        return nullptr;
    }
    if (Image* root = piece->GetComponent<Image>()) {
        root->sprite = sprite;
        if (emoji->mEmojiIcon) emoji->mEmojiIcon->sprite = sprite;
        root->SetNativeSize();
    }
    return emoji;
}

void GameViewController::BuildEmoji(int level) {
    mergeCount = 0;
    Emoji* emoji = MakePiece(level);
    if (!emoji) return;
    emoji->SetEmojiIndex(level);
    emoji->InitComponent();
    Transform& t = emoji->transform();
    t.SetLocalScale({0, 0, 0});
    t.SetLocalPosition(watermelonOriginLocalPos);
    Tweens::Scale(t, 1.f, 0.2f);
    AllEmojis.push_back({level, Ref<Transform>(&t), false});
    buildEmojiCount += 1;
}

int GameViewController::EmojiIndexFor(int c, float r) {
    const double rd = r; // some thresholds compare in double precision, as the table was written
    if (c <= 2) return 1;
    if (c == 3) return 2;
    if (c == 4) return 3;
    if (c <= 9) {
        if (rd < 0.3) return 1;
        if (r < 0.5f) return 2;
        if (rd < 0.7) return 3;
        if (r < 1.f) return 4;
        return 1;
    }
    if (c <= 29) {
        if (rd < 0.3) return 1;
        if (r < 0.5f) return 2;
        if (rd < 0.7) return 3;
        if (rd < 0.9) return 4;
        if (r < 1.f) return 5;
        return 1;
    }
    if (rd < 0.15) return 1;
    if (rd < 0.3) return 2;
    if (r < 0.5f) return 3;
    if (r < 0.75f) return 4;
    if (r < 1.f) return 5;
    return 1;
}

int GameViewController::GetEmojiIndex() {
    const int c = buildEmojiCount;
    return EmojiIndexFor(c, c >= 5 ? Random::Value() : 0.f);
}

float GameViewController::ScreenToFieldX(Vec2 screen) const {
    Camera* cam = Camera::main();
    if (!cam || !mEmojiParent) return screen.x;
    const Vec3 c = cam->WorldToScreenPoint(mEmojiParent->position());
    return cam->ScreenToWorldPoint({screen.x, screen.y, c.z}).x;
}

void GameViewController::OnMouseDown() {
    boomTapTaken = false; // a new press: the throwing tap is over
    if (isGameOver || onBoom) return;
    isTouching = true;
    WatermelonEmojiInfo* cur = CurrentEmoji();
    if (!cur || cur->isDropped || !cur->trans) return;
    Transform& t = *cur->trans;
    t.SetPosition({ScreenToFieldX(Input::PointerPosition()), t.position().y, 0});
}

void GameViewController::OnMouseDrag() {
    if (!isTouching || isGameOver || onBoom) return;
    WatermelonEmojiInfo* cur = CurrentEmoji();
    if (!cur || cur->isDropped) return;
    Log::Info(std::string("curObj.isDropped: ") + (cur->isDropped ? "True" : "False"));
    if (!cur->trans) return;
    Transform& t = *cur->trans;
    const Vec3 p = t.position();
    t.SetPosition({ScreenToFieldX(Input::PointerPosition()), p.y, p.z});
}

void GameViewController::OnReleaseMouse() {
    if (boomTapTaken) { // the release of the tap that threw a bomb drops nothing
        boomTapTaken = false;
        isTouching = false;
        return;
    }
    if (isGameOver || onBoom) return;
    isTouching = false;
    WatermelonEmojiInfo* cur = CurrentEmoji();
    if (!cur || cur->isDropped) return;
    Emoji* emoji = cur->trans ? cur->trans->gameObject().GetComponent<Emoji>() : nullptr;
    if (onHeart) {
        if (emoji) {
            emoji->ActiveHeartParticle(true);
            emoji->ActiveHeartStreamParticle(false);
        }
        ReduceHeartBtnCount();
        RefreshViewHeartBtnCount();
        HeartParticlePlay(false);
        onHeart = false;
    }
    if (emoji) emoji->EnableComponent();
    cur->isDropped = true;
    if (emoji && !emoji->IsHeart()) SoundController::Instance().PlayDrop();
    if (emoji) emoji->SetTailActive(true);
    Host(CoroutineUtils::DelayAction(NEXT_EMOJI_DELAY, [this] {
        BuildEmoji(GetEmojiIndex());
        combo = 1;
    }));
}

// --- merging and scoring ---

void GameViewController::MergeEmoji(Transform* trans1, Transform* trans2, int emojiIndex) {
    if (!trans1 || !trans2) return;
    const int hi = std::max(trans1->gameObject().GetHashCode(), trans2->gameObject().GetHashCode());
    const int lo = std::min(trans1->gameObject().GetHashCode(), trans2->gameObject().GetHashCode());
    const auto has = [this](int id) { return std::find(MergeEmojiId.begin(), MergeEmojiId.end(), id) != MergeEmojiId.end(); };
    if (has(hi) || has(lo)) return;
    auto isHeart = [](Transform* t) {
        Emoji* e = t->gameObject().GetComponent<Emoji>();
        return e && e->IsHeart();
    };
    const bool heart = isHeart(trans1) || isHeart(trans2);
    MergeEmojiId.push_back(hi);
    MergeEmojiId.push_back(lo);
    if (MergeEmojiId.size() >= size_t(mergeCount + 2) * 2) MergeEmojiId.erase(MergeEmojiId.begin(), MergeEmojiId.begin() + 2);
    Log::Info("mergeCount: " + std::to_string(mergeCount));
    mergeCount += 1;
    Ref<Transform> a(trans1), b(trans2);
    Host(CoroutineUtils::DelayAction(float(mergeCount - 1) * 0.2f,
                                     [this, a, b, emojiIndex, heart] { MergeStep(a, b, emojiIndex, heart); }));
}

void GameViewController::MergeStep(Ref<Transform> a, Ref<Transform> b, int level, bool heart) {
    if (mergeCount >= 2) mergeCount -= 1;
    // A piece already removed this frame (by another merge, the bomb or a restart) counts as gone.
    if (!a || !b || a->gameObject().IsDestroyQueued() || b->gameObject().IsDestroyQueued()) return;
    const Vec3 p1 = a->localPosition(), p2 = b->localPosition();
    AddScore(level);
    Destroy(&a->gameObject());
    Destroy(&b->gameObject());
    if (level + 1 == 20)
        SoundController::Instance().PlayMergeWatermelon();
    else
        SoundController::Instance().PlayMergeEmoji();
    AddComboCount();
    BuildMergeWatermelonEmoji(level + 1, {(p1.x + p2.x) / 2, (p1.y + p2.y) / 2, 0}, heart);
}

Emoji* GameViewController::BuildMergeWatermelonEmoji(int emojiIndex, Vec3 pos, bool needShowHeartBoom) {
    Emoji* emoji = MakePiece(emojiIndex);
    if (!emoji) return nullptr;
    emoji->SetEmojiIndex(emojiIndex);
    emoji->InitComponent();
    emoji->EnableComponent();
    Transform& t = emoji->transform();
    t.SetLocalScale({1, 1, 1});
    t.SetLocalPosition(pos);
    emoji->DoMergeAni();
    AllEmojis.insert(AllEmojis.begin(), {emojiIndex, Ref<Transform>(&t), false});
    if (needShowHeartBoom) emoji->ShowBoomHeartParticle();
    if (auto tmpl = Resources::Load<ObjectTemplate>(MERGE_LIQUID_TEMPLATE)) {
        if (Ref<GameObject> splash = Instantiate(*tmpl, mEmojiParent.Get())) {
            splash->transform().SetLocalScale({1, 1, 1});
            if (auto* liquid = splash->GetComponent<MergeLiquid>()) liquid->PlayMergeLiquid(pos, t.rect().size(), 0);
        }
    }
    if (emojiIndex >= 9) {
        MergeNewEmojiView::emojiIndex = emojiIndex;
        ViewController::ShowNormalView(ViewName::MERGE_NEW_EMOJI_VIEW);
    }
    return emoji;
}

void GameViewController::AddScore(int points) {
    MergeScore.push_back(points);
    RefreshViewScoreText();
    curScore += points;
}

int GameViewController::GetBestScore() const {
    auto& data = UserDataController::Instance();
    return data.GameRecordData ? data.GameRecordData->UserBestScore : 0;
}

void GameViewController::RefreshViewScoreText() {
    TextLabel* label = ComponentAt<TextLabel>(ViewRoot(), "ScoreText");
    if (label && AllEmojis.size() == 1 && curScore == 0) label->SetText("0");
    if (MergeScore.empty()) return;
    const int t = MergeScore.front();
    MergeScore.erase(MergeScore.begin());
    if (t == 0) return;
    auto running = std::make_shared<int>(curScore);
    Ref<TextLabel> ref(label);
    Host(CoroutineUtils::LoopAction(t, 0.06f, [running, ref] {
        *running += 1;
        if (ref) ref->SetText(std::to_string(*running));
    }, true));
}

void GameViewController::RefreshViewBestScoreText() {
    TextLabel* label = ComponentAt<TextLabel>(ViewRoot(), "BestScoreText");
    if (!label) return;
    label->SetText(Localization::GetTranslation("最佳").value_or("") + std::to_string(GetBestScore()));
}

void GameViewController::CheckNeedRefreshBestScore() {
    auto& data = UserDataController::Instance();
    if (!isGameOver || !data.GameRecordData || curScore <= data.GameRecordData->UserBestScore) return;
    data.GameRecordData->UserBestScore = curScore;
    data.Save();
    RefreshViewBestScoreText();
}

void GameViewController::AddComboCount() {
    if (combo >= 2) SoundController::Instance().PlayMergeCombo(combo);
    combo += 1;
}

// --- danger line and game over ---

void GameViewController::SetGameOver(bool gameOver) {
    if (!isGameOver && gameOver) ViewController::ShowNormalView(ViewName::GAME_FINISH_VIEW);
    isGameOver = gameOver;
}

void GameViewController::PlayWarning() {
    Image* line = ComponentAt<Image>(ViewRoot(), "WarningLine");
    if (line) {
        line->gameObject().SetActive(true);
        line->color = Color(1, 1, 1, 0);
    }
    constexpr float BLINK = 0.14285715f;
    Host(CoroutineUtils::LoopAction(6, 0.33333334f, [this] {
        Image* img = ComponentAt<Image>(ViewRoot(), "WarningLine");
        if (!img) return;
        Ref<Image> ref(img);
        UiTweens::Fade(*img, 1, BLINK).OnComplete([ref, BLINK] {
            if (ref) UiTweens::Fade(*ref, 0, BLINK);
        });
    }, true));
}

void GameViewController::ContinueGame() {
    std::vector<Ref<Transform>> removal;
    for (size_t i = 0; i + 1 < AllEmojis.size(); ++i)
        if (AllEmojis[i].emojiIndex <= 6 && AllEmojis[i].trans) removal.push_back(AllEmojis[i].trans);
    // Play resumes with every remaining piece's line timer refilled, so a piece still resting
    // on the line gets its full time again instead of ending the game at once.
    auto resume = [this] {
        isGameOver = false;
        for (auto& info : AllEmojis)
            if (info.trans)
                if (Emoji* e = info.trans->gameObject().GetComponent<Emoji>()) e->ResetLineTime();
    };
    if (removal.empty()) {
        resume();
    } else {
        auto next = std::make_shared<size_t>(0);
        const int steps = int(removal.size());
        Host(CoroutineUtils::LoopAction(steps, 0.05f, [removal, next, resume] {
            const size_t i = (*next)++;
            if (i < removal.size() && removal[i])
                if (Emoji* e = removal[i]->gameObject().GetComponent<Emoji>()) e->DestroyEmoji();
            if (*next == removal.size()) resume();
        }, true));
    }
    if (AllEmojis.size() > 1) {
        WatermelonEmojiInfo last = AllEmojis.back();
        std::erase_if(AllEmojis, [](const WatermelonEmojiInfo& r) { return r.emojiIndex <= 6; });
        if (last.emojiIndex <= 6) AllEmojis.push_back(last);
    }
}

void GameViewController::RemoveAllEmojisDurty() {
    std::erase_if(AllEmojis, [](const WatermelonEmojiInfo& r) { return !r.trans; });
}

void GameViewController::RestartGame() {
    for (auto& info : AllEmojis)
        if (info.trans) Destroy(&info.trans->gameObject());
    AllEmojis.clear();
    MergeEmojiId.clear();
    isGameOver = false;
    buildEmojiCount = 0;
    curScore = 0;
    // A restart disarms an armed tool.
    onBoom = false;
    onHeart = false;
    DisarmTools();
    BuildGame();
    RefreshViewScoreText();
}

// --- tools ---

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
    if (Ref<Transform> t = StartButtonParticle(ViewRoot(), "BoomButton/ParticlePath")) boomBtnParticleTrans.push_back(t);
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
