#pragma once
// What a player sees of a merge beside the new piece: the "+N" rising from the merge point
// (ScorePopup) and, from the chain's second merge, the combo counter (ComboCounter), both
// on the game screen's effects layer, above the field and below every later screen.

#include "engine/core/Math.h"

namespace playfield {

/// A merge was carried out at `world`: pieces of `level` merged for `points` (what the score
/// gained: every "+N" shown adds up to the score), the `chainMerges`-th merge since the
/// last spawn.
void ShowMergeFeedback(engine::Vec3 world, int level, int points, int chainMerges);

} // namespace playfield
