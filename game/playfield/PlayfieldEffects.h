#pragma once
// Effects of the play field and its tools (heart streams, trails and poofs, button particles,
// smoke, explosions) are copied from their templates at a world point and live on the game
// screen's "Effects" layer, its last child: drawn above the field and the top bar, and below
// every screen opened after the game screen. Their world placement is what it would be
// without a parent (scale 1), so the templates' world-unit particle sizes hold.

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace playfield {

/// A copy of the effect template at `path`, placed at `world` on the effects layer (a root
/// object when the game screen has none); none, with a log line, when the template is missing.
engine::Ref<engine::GameObject> SpawnEffect(const char* path, engine::Vec3 world);

/// A copy of the template at `path` on the effects layer keeping the template's own placement
/// (anchors, position and scale in the screen's design units), as labels are laid out; none,
/// with a log line, when the template is missing, and none without a game screen.
engine::Ref<engine::GameObject> SpawnScreenEffect(const char* path);

/// The game screen's effects layer, or nullptr when no game screen is open.
engine::Transform* EffectsLayer();

/// The play controller's container of the pieces (SetEmojiParent): the effects layer is the
/// child "Effects" of its parent, the game screen's root.
void SetEffectsContainer(engine::Transform* pieces);

} // namespace playfield
