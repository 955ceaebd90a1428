#pragma once
// The heart's rules, the heart's row of the tool table. Arming turns the waiting piece into
// a heart, a joker that merges with the first piece it touches but the top level (Emoji's
// BecomeHeart), with a heart stream at its place and a particle lapping the button;
// disarming gives it its own face back. The heart is spent when that piece is released: its
// trail starts, the stream ends. Only a waiting piece that is not a heart already can be
// armed; it excludes the bomb, and the bomb excludes it.

#include "game/tools/Tool.h"
#include "game/tools/ToolTable.h"

class HeartTool : public Tool {
public:
    static ToolRow Row();

    bool IsArmed() const override;
    bool CanArm() const override;
    void Arm() override;
    void Disarm() override;
    void OnRelease(Emoji* piece) override;
};
