/*
 * Runs the play field: a waiting piece is moved by pointer or keys, dropped on release, and
 * followed by a delayed SpawnNext. Contacts reach MergeEmoji, which schedules a MergeStep that
 * scores, removes both pieces and puts one of the next level between them. These steps share
 * PlayState, above all AllEmojis, whose last record is the piece in hand. The container must be
 * set before a game is built, and the day before the dealer is seeded, so RestartGame resets the
 * state, sets the day and only then calls BuildGame.
 */
#include "game/playfield/GameViewController.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/LocalizedText.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiTweens.h"
#include "framework/ui/ViewController.h"
#include "framework/ui/WindowManager.h"
#include "framework/util/CoroutineUtils.h"
#include "game/DailyDeal.h"
#include "game/GameRecord.h"
#include "game/HapticsController.h"
#include "game/PlayerStats.h"
#include "game/SoundController.h"
#include "game/UserDataController.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/JarBounds.h"
#include "game/playfield/MergeFeedback.h"
#include "game/playfield/MergeLiquid.h"
#include "game/playfield/PlayfieldAccess.h"
#include "game/playfield/PlayfieldEffects.h"
#include "game/screens/ViewArguments.h"
#include "game/screens/ViewName.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace engine;
using KWGameUtil::CoroutineUtils;
using KWGameUtil::ViewController;

using playfield::ComponentAt;
using playfield::Host;

namespace {
/// The translation term of the daily game's label ("Daily deal {0}", the day).
constexpr const char* DAILY_TAG_TERM = "DailyResultTitle";
} // namespace

// The assignment replaces only the PlayState part, so the container, onRestart and the count of
// games dealt survive. The launch date goes in afterwards, since the reset leaves the day empty.
void GameViewController::InitController() {
    static_cast<PlayState&>(*this) = {};
    dailyDate = DailyDeal::Running().LaunchDate();
    tools_.NewGame();
}

void GameViewController::SetEmojiParent(Transform* container) {
    mEmojiParent = container;
    playfield::SetEffectsContainer(container);
    // The condition reads the members whenever it is asked, so the seconds stop at a game over and
    // go on after a continue.
    PlayerStats::Running().CountSecondsWhile([this] { return mEmojiParent && !isGameOver; });
    // A null container ends here and leaves the earlier spawn point as it was.
    if (!container) return;
    const Vec3 lp = container->localPosition();
    watermelonOriginLocalPos = {lp.x, lp.y + float(Screen::Height()) / PlayRules::SPAWN_HEIGHT_DIVISOR, 0};
}

Transform* GameViewController::ViewRoot() const { return mEmojiParent ? mEmojiParent->parent() : nullptr; }

// The pointer leads into the vector, so building a piece or erasing records can leave it dangling;
// ask again after either.
WatermelonEmojiInfo* GameViewController::CurrentEmoji() { return AllEmojis.empty() ? nullptr : &AllEmojis.back(); }

void GameViewController::ShowMask() {
    Image* mask = ComponentAt<Image>(ViewRoot(), "Mask");
    if (!mask) return;
    Tweens::Kill(mask); // a fade-out under way must not hide it again
    mask->gameObject().SetActive(true);
    mask->color.a = 0;
    UiTweens::Fade(*mask, PlayRules::MASK_ALPHA, PlayRules::MASK_SECONDS);
}

void GameViewController::HideMask() {
    Image* mask = ComponentAt<Image>(ViewRoot(), "Mask");
    if (!mask || !mask->gameObject().activeSelf()) return;
    // A fade-in still running would pull the alpha the other way. The object is deactivated only
    // when the fade-out completes, through a Ref because the image may be destroyed meanwhile.
    Tweens::Kill(mask);
    Ref<Image> ref(mask);
    UiTweens::Fade(*mask, 0, PlayRules::MASK_SECONDS).OnComplete([ref] {
        if (ref) ref->gameObject().SetActive(false);
    });
}

// Expects a freshly reset PlayState with dailyDate already set: it clears the score itself, but
// neither AllEmojis nor combo.
void GameViewController::BuildGame() {
    PlayerStats::Running().StartGame();
    // Seeded from the engine's source without drawing from it, so the effects' draws stay as
    // they would be; the count of games dealt tells apart games dealt with no draw between.
    // A daily game's deal comes from its day alone.
    const RandomSource::State s = Engine::Current()->random().state();
    const uint64_t dealt = gamesDealt_++;
    // The product binds before the XOR, so the first game, with count 0, uses the engine's state
    // alone, and the second mixes the constant in once.
    dealer.Seed(IsDaily()
                    ? DailyDeal::Seed(dailyDate)
                    : (uint64_t(s[0]) << 32 | s[1]) ^ (uint64_t(s[2]) << 32 | s[3]) ^ dealt * 0x9E3779B97F4A7C15ull);
    buildEmojiCount = 1;
    bestAtGameStart = GetBestScore();
    GameRecord::Running().OnGameStart();
    MergeScore.clear();
    for (BtnType kind : tools_.Kinds()) ToolParticlePlay(kind, false);
    curScore = 0;
    // Building raises the counter from 1 to 2 before the next level is chosen, so that level
    // belongs to the second piece.
    BuildEmoji(1);
    nextEmojiIndex = GetEmojiIndex();
}

// Returns a piece that has no record yet: the callers set its level, scale and position and add it
// to AllEmojis. Null when there is no container, or when the template does not load, does not
// instantiate or carries no Emoji.
Emoji* GameViewController::MakePiece(int level) {
    if (!mEmojiParent) {
        Log::Error("play field: no container to build a piece in");
        return nullptr;
    }
    auto sprite = Resources::Load<Sprite>(Emoji::EMOJI_SPRITE_PREFIX + std::to_string(level));
    auto tmpl = Resources::Load<ObjectTemplate>(Emoji::EMOJI_TEMPLATE);
    if (!tmpl) return nullptr;
    Ref<GameObject> piece = Instantiate(*tmpl, mEmojiParent.Get());
    if (!piece) return nullptr;
    Emoji* emoji = piece->GetComponent<Emoji>();
    if (!emoji) {
        Log::Error(std::string("play field: the piece template has no Emoji component: ") + Emoji::EMOJI_TEMPLATE);
        // Left alone, the instance would stay in the container with no record by which a restart
        // could remove it.
        Destroy(piece.Get());
        return nullptr;
    }
    emoji->SetPlayfield(this);
    if (Image* root = piece->GetComponent<Image>()) {
        root->sprite = sprite;
        if (emoji->mEmojiIcon) emoji->mEmojiIcon->sprite = sprite;
        root->SetNativeSize();
    }
    return emoji;
}

void GameViewController::BuildEmoji(int level) {
    // Reset even when no piece can be built, so the first merge after a spawn starts without a
    // delay.
    mergeCount = 0;
    Emoji* emoji = MakePiece(level);
    if (!emoji) return;
    emoji->SetEmojiIndex(level);
    // EnableComponent is not called here, unlike for a merged piece; OnReleaseMouse does that when
    // the player lets go.
    emoji->InitComponent();
    Transform& t = emoji->transform();
    t.SetLocalScale({0, 0, 0});
    t.SetLocalPosition(watermelonOriginLocalPos);
    Tweens::Scale(t, 1.f, PlayRules::SPAWN_GROW_SECONDS);
    AllEmojis.push_back({level, Ref<Transform>(&t), false});
    buildEmojiCount += 1;
    PlayerStats::Running().OnPiece(level);
}

// Opening counters read their level straight from the table, a negative one counting as 0. Later
// ones use the first band whose lastCounter is not below c, so the bands must stand in rising
// order.
int GameViewController::EmojiIndexFor(int c, float r) {
    if (c < int(PlayRules::OPENING_LEVELS.size())) return PlayRules::OPENING_LEVELS[size_t(std::max(c, 0))];
    // The thresholds compare with r widened to double precision, as the table was written
    // (0.3f, for one, lies above 0.3).
    const double rd = r;
    for (const PlayRules::SpawnBand& band : PlayRules::SPAWN_BANDS) {
        if (c > band.lastCounter) continue;
        // The limits are cumulative and a 0 ends the row early. With limits of 0.3 and 0.7, say, a
        // draw of 0.5 fails the first, passes the second and gives level 2; a draw of 0.9 passes
        // neither and falls back to level 1.
        for (size_t i = 0; i < band.below.size() && band.below[i] > 0; ++i)
            if (rd < band.below[i]) return int(i) + 1;
        break;
    }
    return 1;
}

int GameViewController::GetEmojiIndex() {
    const int c = buildEmojiCount;
    // The dealer is drawn from only past the opening levels. One draw more or less here would
    // shift all later random levels, and a daily game must deal the same pieces for the same day.
    return EmojiIndexFor(c, c >= int(PlayRules::OPENING_LEVELS.size()) ? dealer.Value() : 0.f);
}

float GameViewController::ScreenToFieldX(Vec2 screen) const {
    Camera* cam = Camera::main();
    if (!cam || !mEmojiParent) return screen.x;
    // The container is projected only for its depth, which the conversion back needs to land on
    // the container's plane. Without a camera or container the pixel value comes back unconverted.
    const Vec3 c = cam->WorldToScreenPoint(mEmojiParent->position());
    return cam->ScreenToWorldPoint({screen.x, screen.y, c.z}).x;
}

// The collider's radius is multiplied by the container's scale to get world units: a radius of 50
// at scale 0.01 gives a margin of 0.5. A piece without a collider, or a missing container, leaves
// worldX unclamped.
float GameViewController::InsideJarX(const Transform& piece, float worldX) const {
    const Emoji* emoji = piece.gameObject().GetComponent<Emoji>();
    if (!mEmojiParent || !emoji || !emoji->mCc) return worldX;
    // The piece's full size: a waiting piece may still be growing in.
    const float radius = emoji->mCc->radius() * std::fabs(mEmojiParent->lossyScale().x);
    return JarBounds::Of(*mEmojiParent).ClampX(worldX, radius);
}

void GameViewController::OnMouseDown() {
    boomTapTaken = false; // a new press: the throwing tap is over
    if (isGameOver || tools_.HoldsPointer()) return;
    // Set even when there is no piece to move, so a press held while the next piece spawns carries
    // on as a drag of that piece.
    isTouching = true;
    WatermelonEmojiInfo* cur = CurrentEmoji();
    if (!cur || cur->isDropped || !cur->trans) return;
    Transform& t = *cur->trans;
    t.SetPosition({InsideJarX(t, ScreenToFieldX(Input::PointerPosition())), t.position().y, 0});
}

void GameViewController::OnMouseDrag() {
    if (!isTouching || isGameOver || tools_.HoldsPointer()) return;
    WatermelonEmojiInfo* cur = CurrentEmoji();
    if (!cur || cur->isDropped) return;
    Log::Info(std::string("curObj.isDropped: ") + (cur->isDropped ? "True" : "False"));
    if (!cur->trans) return;
    Transform& t = *cur->trans;
    const Vec3 p = t.position();
    t.SetPosition({InsideJarX(t, ScreenToFieldX(Input::PointerPosition())), p.y, p.z});
}

void GameViewController::OnKeyMove(float containerUnits) {
    if (isGameOver || tools_.HoldsPointer() || !mEmojiParent) return;
    WatermelonEmojiInfo* cur = CurrentEmoji();
    if (!cur || cur->isDropped || !cur->trans) return;
    Transform& t = *cur->trans;
    const Vec3 p = t.position();
    // The step is scaled from container to world units first, because the clamp works on world
    // positions.
    const float x = p.x + containerUnits * mEmojiParent->lossyScale().x;
    t.SetPosition({InsideJarX(t, x), p.y, p.z});
}

void GameViewController::OnReleaseMouse() {
    // Tested before the game-over check, so the flag is used up even if the game has ended since
    // the press.
    if (boomTapTaken) { // the release of the tap that threw a bomb drops nothing
        boomTapTaken = false;
        isTouching = false;
        return;
    }
    if (isGameOver || tools_.HoldsPointer()) return;
    isTouching = false;
    // isTouching is not required to be set, because the drop key arrives here without a press
    // before it.
    WatermelonEmojiInfo* cur = CurrentEmoji();
    if (!cur || cur->isDropped) return;
    Emoji* emoji = cur->trans ? cur->trans->gameObject().GetComponent<Emoji>() : nullptr;
    tools_.OnRelease(emoji); // the heart is spent on its release
    if (cur->trans) {        // a piece never drops outside the jar, wherever it was held
        Transform& t = *cur->trans;
        const Vec3 p = t.position();
        t.SetPosition({InsideJarX(t, p.x), p.y, p.z});
    }
    // Follows the clamp, so the piece is enabled at its corrected place.
    if (emoji) emoji->EnableComponent();
    // Until the delayed spawn the last record is now a dropped piece, so further presses, drags
    // and releases leave it alone. Both the mark and the spawn happen even when the piece itself
    // is gone, which keeps the game going.
    cur->isDropped = true;
    PlayerStats::Running().OnDrop();
    if (emoji && !emoji->IsHeart()) SoundController::Instance().PlayDrop();
    if (emoji) emoji->SetTailActive(true);
    Host(CoroutineUtils::DelayAction(PlayRules::NEXT_EMOJI_DELAY, [this] { SpawnNext(); }));
}

void GameViewController::SpawnNext() {
    BuildEmoji(nextEmojiIndex);
    // Chosen after the build has raised buildEmojiCount; the other way round the level would be
    // picked for the wrong counter value.
    nextEmojiIndex = GetEmojiIndex();
    combo = 1;
}

// --- merging and scoring ---

void GameViewController::MergeEmoji(Transform* trans1, Transform* trans2, int emojiIndex) {
    if (!trans1 || !trans2) return;
    const int hi = std::max(trans1->gameObject().GetHashCode(), trans2->gameObject().GetHashCode());
    const int lo = std::min(trans1->gameObject().GetHashCode(), trans2->gameObject().GetHashCode());
    const auto has = [this](int id) {
        return std::find(MergeEmojiId.begin(), MergeEmojiId.end(), id) != MergeEmojiId.end();
    };
    // While an id is in the list its piece is refused, so a contact reported by both pieces merges
    // once, and a piece waiting for its merge cannot be paired with a third.
    if (has(hi) || has(lo)) return;
    auto isHeart = [](Transform* t) {
        Emoji* e = t->gameObject().GetComponent<Emoji>();
        return e && e->IsHeart();
    };
    const bool heart = isHeart(trans1) || isHeart(trans2);
    MergeEmojiId.push_back(hi);
    MergeEmojiId.push_back(lo);
    // Keeps the list short by dropping the oldest pair. At mergeCount 0 a new pair that brings the
    // list to 4 ids pushes out the one before it; at mergeCount 1 it takes 6 ids.
    if (MergeEmojiId.size() >= size_t(mergeCount + 2) * 2)
        MergeEmojiId.erase(MergeEmojiId.begin(), MergeEmojiId.begin() + 2);
    Log::Info("mergeCount: " + std::to_string(mergeCount));
    mergeCount += 1;
    Ref<Transform> a(trans1), b(trans2);
    // The first merge after a spawn gets a delay of 0, and a second accepted before any other
    // spawn gets one stagger step. The Refs let the step notice pieces destroyed while it waited.
    Host(CoroutineUtils::DelayAction(float(mergeCount - 1) * PlayRules::MERGE_STAGGER_SECONDS,
                                     [this, a, b, emojiIndex, heart] { MergeStep(a, b, emojiIndex, heart); }));
}

// Two pieces of level 3 at x 10 and 30 add 3 points and become one piece of level 4 at x 20.
void GameViewController::MergeStep(const Ref<Transform>& a, const Ref<Transform>& b, int level, bool heart) {
    // Stands before the early return so that a cancelled merge gives up its place in the stagger
    // too. The count never falls below 1 here, so a later merge still waits one step until a spawn
    // resets it.
    if (mergeCount >= 2) mergeCount -= 1;
    // A piece already removed this frame (by another merge, the bomb or a restart) counts as gone.
    if (!a || !b || a->gameObject().IsDestroyQueued() || b->gameObject().IsDestroyQueued()) return;
    const Vec3 p1 = a->localPosition(), p2 = b->localPosition();
    const int before = curScore;
    AddScore(level);
    // The records stay in AllEmojis and read as empty once the pieces are gone, so code that walks
    // the list has to test trans.
    Destroy(&a->gameObject());
    Destroy(&b->gameObject());
    if (level + 1 == PlayRules::WATERMELON_LEVEL)
        SoundController::Instance().PlayMergeWatermelon();
    else
        SoundController::Instance().PlayMergeEmoji();
    AddComboCount();
    HapticsController::PlayMerge(level + 1);
    const Vec3 mid{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2, 0};
    BuildMergeWatermelonEmoji(level + 1, mid, heart);
    // AddComboCount has already moved combo on, so combo - 1 is this merge's place in the chain: 1
    // for the first since the spawn.
    if (mEmojiParent)
        playfield::ShowMergeFeedback(mEmojiParent->TransformPoint(mid), level, curScore - before, combo - 1);
    PlayerStats::Running().OnMerge(combo - 1);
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
    // Appending it instead would make CurrentEmoji return it, and with isDropped false the player
    // could drag it about.
    AllEmojis.insert(AllEmojis.begin(), {emojiIndex, Ref<Transform>(&t), false});
    PlayerStats::Running().OnPiece(emojiIndex);
    if (needShowHeartBoom) emoji->ShowBoomHeartParticle();
    if (auto tmpl = Resources::Load<ObjectTemplate>(Emoji::MERGE_LIQUID_TEMPLATE)) {
        if (Ref<GameObject> splash = Instantiate(*tmpl, mEmojiParent.Get())) {
            // Drawn just under the new piece: the splash bursts around its face, never over it.
            splash->transform().SetSiblingIndex(t.GetSiblingIndex());
            splash->transform().SetLocalScale({1, 1, 1});
            if (auto* liquid = splash->GetComponent<MergeLiquid>()) liquid->PlayMergeLiquid(pos, t.rect().size(), 0);
        }
    }
    if (emojiIndex >= PlayRules::NEW_EMOJI_VIEW_LEVEL) {
        // Has to be set before the view is shown, as the view takes its level from here.
        ViewArguments::newEmojiLevel = emojiIndex; // MergeNewEmojiView::emojiIndex
        ViewController::ShowNormalView(ViewName::MERGE_NEW_EMOJI_VIEW);
    }
    return emoji;
}

void GameViewController::AddScore(int points) {
    MergeScore.push_back(points);
    // The label is refreshed before the score changes, because it works out its target as the old
    // score plus these points; adding first would count them twice.
    RefreshViewScoreText();
    curScore = AddSaturated(curScore, points);
}

int GameViewController::GetBestScore() const {
    auto& data = UserDataController::Instance();
    return data.GameRecordData ? data.GameRecordData->UserBestScore : 0;
}

void GameViewController::RefreshViewScoreText() {
    TextLabel* label = ComponentAt<TextLabel>(ViewRoot(), "ScoreText");
    // One piece and no score is how a newly dealt game looks, so the label returns to 0 at once
    // instead of counting.
    if (AllEmojis.size() == 1 && curScore == 0) {
        shownScore = scoreLabelTarget = 0;
        if (label) label->SetText("0");
    }
    if (MergeScore.empty()) return;
    const int t = MergeScore.front();
    MergeScore.erase(MergeScore.begin());
    if (t == 0) return;
    // From a score of 10, a merge worth 3 raises the target to 13 and starts three steps of one
    // point. The maximum keeps the target from falling.
    scoreLabelTarget = std::max(scoreLabelTarget, AddSaturated(curScore, t)); // AddScore adds t next
    CountScoreLabelUp(t);
}

void GameViewController::CountScoreLabelUp(int points) {
    Ref<TextLabel> ref(ComponentAt<TextLabel>(ViewRoot(), "ScoreText"));
    Host(CoroutineUtils::LoopAction(
        points, PlayRules::SCORE_COUNT_STEP_SECONDS,
        [this, ref] {
            // Several loops can run at the same time on the same number, so each step checks the
            // shared target first. The number advances even when there is no label to write it to.
            if (shownScore >= scoreLabelTarget) return;
            shownScore += 1;
            if (ref) ref->SetText(std::to_string(shownScore));
        },
        true));
}

void GameViewController::RefreshViewBestScoreText() {
    TextLabel* label = ComponentAt<TextLabel>(ViewRoot(), "BestScoreText");
    if (!label) return;
    // Put together again in the current language whenever it changes.
    label->SetText(LocalizedText().Term("最佳").Literal(std::to_string(GetBestScore())));
}

void GameViewController::RefreshDailyTag() {
    TextLabel* label = ComponentAt<TextLabel>(ViewRoot(), "DailyTag");
    if (!label) return;
    label->gameObject().SetActive(IsDaily());
    if (IsDaily()) label->SetText(LocalizedText().Term(DAILY_TAG_TERM, {dailyDate}));
}

void GameViewController::CheckNeedRefreshBestScore() {
    if (IsDaily()) { // a daily game keeps its own best per day, never the save's
        if (isGameOver) PlayerStats::Running().RecordDaily(dailyDate, curScore);
        return;
    }
    auto& data = UserDataController::Instance();
    // Nothing is recorded before isGameOver is set, and a score that only equals the best leaves
    // the save untouched.
    if (!isGameOver || !data.GameRecordData || curScore <= data.GameRecordData->UserBestScore) return;
    data.GameRecordData->UserBestScore = curScore;
    data.Save();
    GameRecord::Running().KeepAsBest(curScore);
    RefreshViewBestScoreText();
}

void GameViewController::AddComboCount() {
    // The cue gets the value before it is raised, so the first merge after a spawn counts as 1.
    if (combo >= PlayRules::COMBO_CUE_FROM) SoundController::Instance().PlayMergeCombo(combo);
    combo += 1;
}

// --- danger line and game over ---

void GameViewController::SetGameOver(bool gameOver) {
    // Only the change from running to over opens the result screen, so repeated reports of the end
    // do not open it again. Clearing the flag has no other effect.
    if (!isGameOver && gameOver) {
        ViewController::ShowNormalView(ViewName::GAME_FINISH_VIEW);
        HapticsController::PlayGameOver();
        PlayerStats::Running().Write();
    }
    isGameOver = gameOver;
}

void GameViewController::PlayWarning() {
    Image* line = ComponentAt<Image>(ViewRoot(), "WarningLine");
    if (line) {
        line->gameObject().SetActive(true);
        line->color = Color(1, 1, 1, 0);
    }
    Host(CoroutineUtils::LoopAction(
        PlayRules::WARNING_BLINKS, PlayRules::WARNING_BLINK_INTERVAL,
        [this] {
            // The line is looked up at every blink because the screen may have gone since the last
            // one. Each blink fades in and then out, which leaves the line active but transparent.
            Image* img = ComponentAt<Image>(ViewRoot(), "WarningLine");
            if (!img) return;
            Ref<Image> ref(img);
            UiTweens::Fade(*img, 1, PlayRules::WARNING_BLINK_FADE).OnComplete([ref] {
                if (ref) UiTweens::Fade(*ref, 0, PlayRules::WARNING_BLINK_FADE);
            });
        },
        true));
}

// Clears the low-level pieces one by one and then lets play go on. The records go at once, while
// the pieces themselves follow over the timed steps from the removal list.
void GameViewController::ContinueGame() {
    const auto cleared = [](const WatermelonEmojiInfo& r) {
        return r.emojiIndex <= PlayRules::CONTINUE_CLEARS_UP_TO_LEVEL;
    };
    std::vector<Ref<Transform>> removal;
    // The last record is passed over whatever its level, since it is the piece in hand.
    for (size_t i = 0; i + 1 < AllEmojis.size(); ++i)
        if (cleared(AllEmojis[i]) && AllEmojis[i].trans) removal.push_back(AllEmojis[i].trans);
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
        // The position is held by a shared pointer, so copies of the action advance one count.
        // isGameOver stays set until the last step, which keeps the player's input refused during
        // the clearing.
        auto next = std::make_shared<size_t>(0);
        const int steps = int(removal.size());
        Host(CoroutineUtils::LoopAction(
            steps, PlayRules::CONTINUE_REMOVAL_STEP_SECONDS,
            [removal, next, resume] {
                const size_t i = (*next)++;
                if (i < removal.size() && removal[i])
                    if (Emoji* e = removal[i]->gameObject().GetComponent<Emoji>()) e->DestroyEmoji();
                // Checked even when the piece had already gone, otherwise the game would stay
                // over.
                if (*next == removal.size()) resume();
            },
            true));
    }
    // The erase may take the current record with it, so it is copied first and put back at the
    // end. If the limit were 3, levels 2, 7, 1 would become 7, 1.
    if (AllEmojis.size() > 1) {
        WatermelonEmojiInfo last = AllEmojis.back();
        std::erase_if(AllEmojis, cleared);
        if (cleared(last)) AllEmojis.push_back(last);
    }
}

void GameViewController::RemoveAllEmojisDurty() {
    // Drops only the records whose pieces are already destroyed; the order of the others is kept.
    std::erase_if(AllEmojis, [](const WatermelonEmojiInfo& r) { return !r.trans; });
}

void GameViewController::RestartGame(const std::string& daily) {
    // Has to come before the reset, which empties the only list of these pieces.
    for (auto& info : AllEmojis)
        if (info.trans) Destroy(&info.trans->gameObject());
    // A restart disarms an armed tool: the mask goes and the button particles stop.
    HideMask();
    for (BtnType kind : tools_.Kinds()) ToolParticlePlay(kind, false);
    static_cast<PlayState&>(*this) = {};
    if (onRestart) onRestart();
    // Set between the reset, which clears it, and BuildGame, which seeds the dealer from it. The
    // argument must not be this controller's own dailyDate, as that is empty by now.
    dailyDate = daily;
    tools_.NewGame();
    BuildGame();
    // With one piece and no score this puts the label straight back to 0.
    RefreshViewScoreText();
    RefreshDailyTag();
}
