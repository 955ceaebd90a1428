// The play controller's kept game: the game as it stands for keeping, and a kept game
// brought back in place of a new one. Positions and speeds are in the container's space, so
// a game kept on one screen shape comes back on another.
#include "game/playfield/GameViewController.h"

#include "engine/camera/Camera.h"
#include "engine/core/Screen.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/TextLabel.h"
#include "framework/util/CoroutineUtils.h"
#include "game/GameRecord.h"
#include "game/PlayerStats.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/JarBounds.h"
#include "game/playfield/PlayfieldAccess.h"

#include <algorithm>
#include <string>

using namespace engine;
using KWGameUtil::CoroutineUtils;
using playfield::ComponentAt;
using playfield::Host;

namespace {
/// The spawn counter while a new game's first piece waits (BuildGame starts it at 1).
constexpr int NEW_GAME_COUNTER = 2;

/// World units per container unit along each axis (the container is never turned).
Vec2 ContainerScale(const Transform& container) {
    const Vec3 s = container.lossyScale();
    return {s.x, s.y};
}
} // namespace

std::optional<KeptGame> GameViewController::KeepGame() const {
    if (!mEmojiParent) return std::nullopt;
    KeptGame kept;
    kept.score = curScore;
    kept.bestAtStart = bestAtGameStart;
    kept.label = std::clamp(shownScore, 0, curScore);
    kept.spawned = buildEmojiCount;
    kept.next = nextEmojiIndex;
    kept.deal = dealer.state();
    kept.mode = IsDaily() ? KeptGame::DAILY_MODE : KeptGame::NORMAL_MODE;
    kept.dailyDate = dailyDate;
    kept.gameOver = isGameOver;
    const Vec2 scale = ContainerScale(*mEmojiParent);
    const Transform* current = AllEmojis.empty() ? nullptr : AllEmojis.back().trans.Get();
    for (const WatermelonEmojiInfo& info : AllEmojis) {
        if (!info.trans || info.trans->gameObject().IsDestroyQueued()) continue;
        const Emoji* emoji = info.trans->gameObject().GetComponent<Emoji>();
        if (!emoji) continue;
        const Transform& t = *info.trans;
        if (&t == current && !info.isDropped) {
            kept.waiting = KeptGame::Waiting{emoji->EmojiIndex(), t.localPosition().x};
            continue;
        }
        KeptGame::Piece piece;
        piece.level = emoji->EmojiIndex();
        piece.position = {t.localPosition().x, t.localPosition().y};
        piece.rotation = t.localRotation();
        if (emoji->mRb && scale.x != 0 && scale.y != 0) {
            const Vec2 v = emoji->mRb->velocity();
            piece.velocity = {v.x / scale.x, v.y / scale.y};
            piece.spin = emoji->mRb->angularVelocity();
        }
        piece.heart = emoji->IsHeart();
        piece.landed = emoji->HasLanded();
        piece.dropped = info.isDropped;
        piece.lineTime = emoji->lineTime;
        kept.pieces.push_back(piece);
    }
    // A game in which nothing happened yet is a new game: the next launch deals its own.
    if (!kept.gameOver && kept.score == 0 && kept.pieces.empty() && kept.waiting && kept.spawned <= NEW_GAME_COUNTER)
        return std::nullopt;
    return kept;
}

std::string GameViewController::CheckKeptGame(const KeptGame& kept) const {
    if (!mEmojiParent) return "there is no jar to bring it back into";
    const Transform& container = *mEmojiParent;
    const JarBounds jar = JarBounds::Of(container);
    // The top of the screen, at the container's depth: nothing of a game is ever above it.
    float top = jar.rim;
    if (Camera* cam = Camera::main()) {
        const float depth = cam->WorldToScreenPoint(container.position()).z;
        top = std::max(top, cam->ScreenToWorldPoint({0, float(Screen::Height()), depth}).y);
    }
    const auto outside = [&](Vec2 local) {
        const Vec3 w = container.TransformPoint({local.x, local.y, 0});
        return w.x < jar.left || w.x > jar.right || w.y < jar.floor || w.y > top;
    };
    for (size_t i = 0; i < kept.pieces.size(); ++i)
        if (outside(kept.pieces[i].position)) return "piece " + std::to_string(i) + " lies outside the jar";
    if (kept.waiting && outside({kept.waiting->x, watermelonOriginLocalPos.y}))
        return "the waiting piece lies outside the jar";
    return {};
}

void GameViewController::ResumeGame(const KeptGame& kept) {
    static_cast<PlayState&>(*this) = {};
    tools_.NewGame();
    if (!mEmojiParent) return;
    dealer.SetState(kept.deal);
    dailyDate = kept.dailyDate; // a daily game comes back as the same day's
    GameRecord::Running().Spoil("the game came back from a kept game");
    buildEmojiCount = kept.spawned;
    nextEmojiIndex = kept.next;
    curScore = kept.score;
    // A save whose best went lower since (set aside, say) is the best this game now beats.
    bestAtGameStart = std::min(kept.bestAtStart, GetBestScore());
    resumed = true;
    PlayerStats::Running().ResumeStoredGame(); // the statistics go on with this game too
    const Vec2 scale = ContainerScale(*mEmojiParent);
    for (const KeptGame::Piece& piece : kept.pieces) {
        Emoji* emoji = MakePiece(piece.level);
        if (!emoji) continue;
        emoji->SetEmojiIndex(piece.level);
        emoji->InitComponent();
        Transform& t = emoji->transform();
        t.SetLocalScale({1, 1, 1});
        t.SetLocalPosition({piece.position.x, piece.position.y, 0});
        t.SetLocalRotation(piece.rotation);
        if (piece.heart) emoji->ShowFace(Emoji::HEART_SPRITE, true);
        emoji->EnableComponent();
        if (emoji->mRb) {
            emoji->mRb->SetVelocity({piece.velocity.x * scale.x, piece.velocity.y * scale.y});
            emoji->mRb->SetAngularVelocity(piece.spin);
        }
        emoji->startLanded = piece.landed;
        // The timer runs again from here once the line finds the piece still on it.
        emoji->lineTime = piece.lineTime;
        AllEmojis.push_back({piece.level, Ref<Transform>(&t), piece.dropped});
    }
    if (kept.waiting) {
        if (Emoji* emoji = MakePiece(kept.waiting->level)) {
            emoji->SetEmojiIndex(kept.waiting->level);
            emoji->InitComponent();
            Transform& t = emoji->transform();
            t.SetLocalScale({1, 1, 1});
            t.SetLocalPosition({kept.waiting->x, watermelonOriginLocalPos.y, watermelonOriginLocalPos.z});
            AllEmojis.push_back({kept.waiting->level, Ref<Transform>(&t), false});
        }
    } else { // kept between a release and its spawn: the spawn is due again
        Host(CoroutineUtils::DelayAction(PlayRules::NEXT_EMOJI_DELAY, [this] { SpawnNext(); }));
    }
    shownScore = kept.label;
    scoreLabelTarget = curScore;
    if (TextLabel* label = ComponentAt<TextLabel>(ViewRoot(), "ScoreText")) label->SetText(std::to_string(shownScore));
    if (curScore > shownScore) CountScoreLabelUp(curScore - shownScore);
    if (kept.gameOver) SetGameOver(true);
}
