#pragma once
// What the screens that the play field opens take from their opener, the running engine's:
// the opener sets it just before showing the screen, and the screen copies it when it is
// made. The screens name them as their own static fields (`MergeNewEmojiView::emojiIndex`,
// `VideoGetBtnToolView::btnType`); they live here so that an opener needs only this header
// and the screen's name, never the screen.

#include "engine/core/EngineLocal.h"
#include "game/screens/BtnType.h"

namespace ViewArguments {
/// The level the next new-emoji screen shown celebrates (0 in a new engine).
inline const engine::EngineLocal<int> newEmojiLevel{0};
/// The tool the next tool reward screen shown offers (Boom in a new engine).
inline const engine::EngineLocal<BtnType> toolOffer{BtnType::Boom};
} // namespace ViewArguments
