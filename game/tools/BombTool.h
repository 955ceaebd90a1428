#pragma once
// The bomb's rules, the bomb's row of the tool table. Armed (bomb mode, the play controller's
// `onBoom`), it shows the play-field mask and a particle lapping its button, and it holds the
// pointer: the waiting piece stays where it is. A press on a piece other than the current one
// then spends a bomb and throws it (ThrowBoomAni) from the bomb button at where the piece is;
// the piece's record leaves the list at once. Its button acts only with more than the waiting
// piece in play; it excludes the heart, and the heart excludes it.

#include "game/tools/ThrowBoomAni.h"
#include "game/tools/Tool.h"
#include "game/tools/ToolTable.h"

class BombTool : public Tool, public BombThrower {
public:
    static constexpr const char* THROW_BOOM_TEMPLATE = "Prefabs/Animation/ThrowBoom";
    /// The bomb button under the game screen's root, where the thrown bomb starts.
    static constexpr const char* BUTTON_PATH = "BoomButton";

    static ToolRow Row();

    bool IsArmed() const override;
    /// More than the waiting piece's record in play.
    bool Usable() const override;
    /// The mask fades in, bomb mode on, a particle starts lapping the button.
    void Arm() override;
    /// Bomb mode off, the button particles go, the mask fades out.
    void Disarm() override;
    /// In bomb mode, the frame the pointer goes down on a piece other than the current one
    /// throws a bomb at it (refused with an empty stock).
    void Update() override;

    void OnBombModeOver() override;
    void OnBombArrived() override;
    void OnPieceBlasted() override;
};
