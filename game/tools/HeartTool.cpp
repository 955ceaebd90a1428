/*
 * Supplies the heart's row to the tool table and turns the table's calls into changes on the play
 * controller and the current piece. The armed state is the controller's onHeart flag, not a field
 * of the tool, so IsArmed, Arm, Disarm and OnRelease share that one value. The piece is looked up
 * again on each call, so no pointer to it is kept between presses.
 */
#include "game/tools/HeartTool.h"

#include "game/UserDataController.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"

#include <memory>

namespace {
// Runs during static initialisation; the variable exists only to give the call a place to run.
const bool registered = ToolTable::Register(HeartTool::Row());

/// The current piece (waiting, or just dropped), or nullptr.
Emoji* CurrentPiece() {
    const WatermelonEmojiInfo* cur = GameViewController::Instance().CurrentEmoji();
    return cur && cur->trans ? cur->trans->gameObject().GetComponent<Emoji>() : nullptr;
}
} // namespace

ToolRow HeartTool::Row() {
    ToolRow row;
    row.kind = BtnType::Heart;
    row.name = "heart";
    // Asked again at each use, because BackpackData can be null; the table reads a null stock as
    // empty.
    row.stock = []() -> int* {
        auto& data = UserDataController::Instance();
        return data.BackpackData ? &data.BackpackData->HeartBtnCount : nullptr;
    };
    row.save = [] { UserDataController::Instance().Save(); };
    row.buttonPath = "HeartButton";
    row.countPath = "HeartButton/CountText";
    row.particlePath = "HeartButton/ParticlePath";
    row.picture = "Images/Buttons/heart_btn";
    row.rewardIcon = "Images/Icons/heart_2_icon";
    row.excludes = {BtnType::Boom};
    row.armedKey = "onHeart";
    row.countKey = "heartCount";
    row.make = [] { return std::make_unique<HeartTool>(); };
    return row;
}

bool HeartTool::IsArmed() const { return GameViewController::Instance().onHeart; }

bool HeartTool::CanArm() const {
    // Only the waiting piece can become a heart: one already dropped would be a free joker.
    const WatermelonEmojiInfo* cur = GameViewController::Instance().CurrentEmoji();
    const Emoji* piece = CurrentPiece();
    // A piece implies a non-null cur, so cur may be dereferenced once piece has been tested.
    return piece && !cur->isDropped && !piece->IsHeart();
}

void HeartTool::Arm() {
    GameViewController& game = GameViewController::Instance();
    Emoji* piece = CurrentPiece();
    // Leaves before onHeart is set, so the tool is never armed without a piece.
    if (!piece) return;
    game.onHeart = true;
    piece->ActiveHeartStreamParticle(true);
    game.ToolParticlePlay(BtnType::Heart, true);
    piece->BecomeHeart();
}

void HeartTool::Disarm() {
    GameViewController& game = GameViewController::Instance();
    game.onHeart = false;
    game.ToolParticlePlay(BtnType::Heart, false);
    // The flag and the button particle are already cleared by now, so a missing piece cannot leave
    // the tool armed.
    if (Emoji* piece = CurrentPiece()) {
        piece->ActiveHeartStreamParticle(false);
        piece->BecomeOriginEmoji();
    }
}

void HeartTool::OnRelease(Emoji* piece) {
    GameViewController& game = GameViewController::Instance();
    if (piece) {
        piece->ActiveHeartParticle(true);
        piece->ActiveHeartStreamParticle(false);
    }
    // The heart is spent even when the piece is gone. The label is refreshed after the count so
    // that it shows the new number.
    game.ReduceToolCount(BtnType::Heart);
    game.RefreshViewToolCount(BtnType::Heart);
    game.ToolParticlePlay(BtnType::Heart, false);
    game.onHeart = false;
}
