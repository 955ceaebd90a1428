#include "game/AutoPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/ui/WindowManager.h"
#include "game/UserDataController.h"
#include "game/playfield/GameViewController.h"
#include "game/screens/PauseView.h"
#include "game/screens/ViewName.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using GameState::PieceView;

namespace {
/// Candidate drop points spread evenly across the container, besides the pieces' own x.
constexpr int SPREAD_CANDIDATES = 12;

const PieceView* Waiting(const std::vector<PieceView>& pieces) {
    for (const PieceView& p : pieces)
        if (p.current && !p.dropped) return &p;
    return nullptr;
}

GameObject* Usable(Transform* t) {
    if (!t) return nullptr;
    GameObject& o = t->gameObject();
    return o.activeInHierarchy() && !o.IsDestroyQueued() ? &o : nullptr;
}
} // namespace

AutoPlayer::AutoPlayer(Options options) : options_(options), random_(options.seed) {}

float AutoPlayer::Noise() { return random_.Range(0.f, 1.f); }

void AutoPlayer::Step(Engine& e) {
    ++step_;
    const double now = e.gameTime();
    if (step_ == 1) StartGame(now);
    Observe(now);
    // An action under way sends its next pointer events; a new one sends its first at once.
    Send(e);
    if (!PauseView::IsOpen()) pauseSeen_.reset();
    if (presses_.empty() && PauseView::IsOpen()) {
        // No game time passes under the pause screen, so no wait of the bot's would end: it
        // resumes once the screen has opened, counting frames.
        if (!pauseSeen_) pauseSeen_ = step_;
        const Ref<GameObject> view = KWGameUtil::WindowManager::GetView(ViewName::PAUSE_VIEW);
        if (view != answered_ && step_ - *pauseSeen_ >= PAUSE_REACTION_STEPS)
            ClickPath(ViewName::PAUSE_VIEW, "Panel/Menu/ResumeButton", now);
        Send(e);
        return;
    }
    if (!presses_.empty() || now < busyUntil_) return;
    Decide(now);
    Send(e);
}

void AutoPlayer::Send(Engine& e) {
    while (!presses_.empty() && presses_.front().step <= step_) {
        const Press& p = presses_.front();
        e.input().Queue({0, p.action, {p.pixels.x, float(e.screen().height) - p.pixels.y}});
        presses_.pop_front();
    }
}

void AutoPlayer::Decide(double now) {
    const std::vector<std::string> screens = GameState::OpenScreens();
    const std::string top = screens.empty() ? std::string() : screens.back();
    if (!settled_) {
        // Settling starts once the result screen has gone. A merge still under way when the
        // game was given up can open the new-emoji screen over the new one: answer it.
        if (!settleAt_) {
            if (screens.size() != 1 || top != ViewName::GAME_VIEW) {
                if (!top.empty() && top != ViewName::GAME_VIEW) PlayScreen(top, now);
                return;
            }
            settleAt_ = now + SETTLE_SECONDS;
        }
        if (now < *settleAt_) return;
        settled_ = true;
        if (givenUp_) {
            givenUp_->countsAfter = GameState::CurrentCounts();
            reports_.push_back(*givenUp_);
            givenUp_.reset();
        }
    }
    if (top.empty()) return;
    if (top != ViewName::GAME_VIEW) {
        PlayScreen(top, now);
        return;
    }
    screenSeen_.Reset();
    PlayField(now);
}

void AutoPlayer::Observe(double now) {
    pieces_ = GameState::Pieces();
    // Until the game has settled the pieces may still be those of the game given up.
    if (settled_)
        for (const PieceView& p : pieces_) game_.highestLevel = std::max(game_.highestLevel, p.level);
    GameViewController& game = GameViewController::Instance();
    if (Transform* c = game.mEmojiParent.Get()) {
        const auto corners = c->GetWorldCorners();
        const Vec2 lo = GameState::WorldToPixels(corners[0]), hi = GameState::WorldToPixels(corners[2]);
        left_ = lo.x;
        right_ = hi.x;
        bottom_ = lo.y;
        Transform* line = c->Find("DangerLine");
        dangerY_ = line ? GameState::WorldToPixels(line->position()).y : hi.y;
    }
    if (!Waiting(pieces_))
        waitingSince_.reset();
    else if (!waitingSince_)
        waitingSince_ = now;
}

void AutoPlayer::Click(const GameObject& target, double now, double wait) {
    const Vec2 p = GameState::ScreenCentre(target);
    presses_.push_back({step_, PointerAction::Down, p});
    presses_.push_back({step_ + 1, PointerAction::Up, p});
    busyUntil_ = now + wait;
    lastAction_ = now;
}

bool AutoPlayer::ClickPath(const std::string& screen, const char* path, double now) {
    Ref<GameObject> view = KWGameUtil::WindowManager::GetView(screen);
    GameObject* target = view ? Usable(view->transform().Find(path)) : nullptr;
    if (!target) return false;
    Click(*target, now, REACTION_SECONDS);
    answered_ = view;
    return true;
}

void AutoPlayer::PlayScreen(const std::string& screen, double now) {
    Ref<GameObject> view = KWGameUtil::WindowManager::GetView(screen);
    if (!view || view == answered_) return; // closing after our answer
    if (view != screenSeen_) {
        screenSeen_ = view;
        screenSeenAt_ = now;
        return;
    }
    if (now - screenSeenAt_ < REACTION_SECONDS) return;
    screenSeen_.Reset();
    if (screen == ViewName::GAME_FINISH_VIEW) {
        if (game_.continues < options_.continuesPerGame && ClickPath(screen, "Panel/VideoButton", now)) {
            game_.continues += 1;
            return;
        }
        game_.score = GameViewController::Instance().curScore;
        if (ClickPath(screen, "RefuseText", now)) GiveUp(now);
    } else if (screen == ViewName::MERGE_NEW_EMOJI_VIEW) {
        // Levels 9 and 10 offer two tools; take them.
        if (!ClickPath(screen, "Content/Reward/VideoButton", now)) ClickPath(screen, "Content/ConfirmButton", now);
    } else if (screen == ViewName::VIDEO_REWARD_BTN_TOOL_VIEW) {
        if (game_.rewards < REWARDS_PER_GAME && ClickPath(screen, "Panel/VideoButton", now))
            game_.rewards += 1;
        else
            ClickPath(screen, "Panel/CloseButton", now);
    }
    // Other screens (settings, rate) are a player's; the bot waits for them to close.
}

void AutoPlayer::StartGame(double now) {
    game_ = GameReport{};
    game_.game = int(reports_.size() + (givenUp_ ? 1 : 0)) + 1;
    gameStart_ = now;
    settleAt_.reset();
    settled_ = false;
    waitingSince_.reset();
    lastAction_ = now;
}

void AutoPlayer::GiveUp(double now) {
    game_.seconds = now - gameStart_;
    givenUp_ = game_;
    StartGame(now);
}

void AutoPlayer::PlayField(double now) {
    GameViewController& game = GameViewController::Instance();
    if (game.IsGameOver()) return; // the result screen is on its way
    Transform* root = game.ViewRoot();
    if (!root) return;
    auto button = [&](const char* path) { return Usable(root->Find(path)); };
    auto& data = UserDataController::Instance();
    const int bombs = data.BackpackData ? data.BackpackData->BoomBtnCount : 0;
    const int hearts = data.BackpackData ? data.BackpackData->HeartBtnCount : 0;

    // The highest landed piece other than the waiting one: the bomb's target.
    const PieceView* highest = nullptr;
    for (const PieceView& p : pieces_)
        if (!p.current && p.landed && (!highest || p.pixels.y - p.radius < highest->pixels.y - highest->radius))
            highest = &p;

    if (game.IsOnBoom()) {
        if (highest) {
            presses_.push_back({step_, PointerAction::Down, highest->pixels});
            presses_.push_back({step_ + 1, PointerAction::Up, highest->pixels});
            busyUntil_ = now + BOMB_SECONDS;
            lastAction_ = now;
            game_.bombs += 1;
        } else if (GameObject* b = button("BoomButton")) {
            Click(*b, now, ARM_SECONDS); // nothing to aim at: disarm
        }
        return;
    }

    const PieceView* piece = Waiting(pieces_);
    if (!piece || !waitingSince_ || now - *waitingSince_ < THINK_SECONDS) return;

    const bool danger = highest && highest->pixels.y - highest->radius < dangerY_ + DANGER_MARGIN_PIXELS;
    if (danger && !piece->heart) {
        // With bombs the button arms; without, it opens the reward screen.
        if ((bombs > 0 || game_.rewards < REWARDS_PER_GAME) && pieces_.size() > 1)
            if (GameObject* b = button("BoomButton")) {
                Click(*b, now, ARM_SECONDS);
                return;
            }
    }

    // Score every candidate: an equal piece first, then a bigger one, the floor, a smaller one;
    // deeper is better, and a landing near the danger line is worst.
    Landing best{}, bestHeart{};
    float bestScore = -1e9f;
    for (float x : Candidates(*piece)) {
        const Landing l = LandingAt(*piece, x);
        float score = (bottom_ - l.y) * -0.05f + Noise() * 5;
        if (piece->heart || l.touches == piece->level)
            score += 1000;
        else if (l.touches > piece->level)
            score += 200 - float(l.touches - piece->level) * 10;
        else if (l.touches == 0)
            score += 300;
        else
            score += 100 - float(piece->level - l.touches) * 20;
        if (piece->heart) score += float(l.touches) * 50; // a joker is best spent high
        if (l.y - piece->radius < dangerY_ + DANGER_MARGIN_PIXELS) score -= 500;
        if (score > bestScore) {
            bestScore = score;
            best = l;
        }
        if (l.touches > bestHeart.touches) bestHeart = l;
    }

    if (!piece->heart && best.touches != piece->level && bestHeart.touches >= HEART_TARGET_LEVEL &&
        bestHeart.touches > piece->level && (hearts > 0 || game_.rewards < REWARDS_PER_GAME)) {
        // The heart button turns the waiting piece into a joker, or opens the reward screen.
        if (GameObject* b = button("HeartButton")) {
            Click(*b, now, ARM_SECONDS);
            return;
        }
    }
    if (piece->heart) game_.hearts += 1;
    Drop(*piece, best.x, now);
}

void AutoPlayer::Drop(const PieceView& piece, float x, double now) {
    const float y = piece.pixels.y;
    const float from = piece.pixels.x;
    // Pressed on the piece and slid across, as a finger does; a short way is pressed on the spot.
    const bool slide = std::abs(x - from) > 20.f;
    presses_.push_back({step_, PointerAction::Down, {slide ? from : x, y}});
    for (int i = 1; i < DRAG_FRAMES; ++i) {
        const float t = float(i) / float(DRAG_FRAMES - 1);
        presses_.push_back({step_ + i, PointerAction::Move, {slide ? from + (x - from) * t : x, y}});
    }
    presses_.push_back({step_ + DRAG_FRAMES, PointerAction::Up, {x, y}});
    game_.drops += 1;
    waitingSince_.reset();
    lastAction_ = now;
}

std::vector<float> AutoPlayer::Candidates(const PieceView& piece) const {
    const float lo = left_ + piece.radius + 1, hi = right_ - piece.radius - 1;
    std::vector<float> xs;
    xs.reserve(size_t(SPREAD_CANDIDATES) + pieces_.size());
    for (int i = 0; i < SPREAD_CANDIDATES; ++i) xs.push_back(lo + (hi - lo) * float(i) / float(SPREAD_CANDIDATES - 1));
    for (const PieceView& p : pieces_)
        if (!p.current) xs.push_back(p.pixels.x);
    for (float& x : xs) x = std::clamp(x, std::min(lo, hi), std::max(lo, hi));
    return xs;
}

AutoPlayer::Landing AutoPlayer::LandingAt(const PieceView& piece, float x) const {
    Landing l{x, 0, bottom_ - piece.radius};
    for (const PieceView& p : pieces_) {
        if (p.current) continue;
        const float reach = p.radius + piece.radius;
        const float dx = p.pixels.x - x;
        if (std::abs(dx) >= reach) continue;
        const float y = p.pixels.y - std::sqrt(reach * reach - dx * dx);
        if (y < l.y) l = {x, p.level, y};
    }
    return l;
}
