#include "game/playfield/DropGuide.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/ui/Image.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/JarBounds.h"

#include <algorithm>
#include <cmath>

using namespace engine;

FACEFALL_COMPONENT(DropGuide) { type.Field("mLine", &DropGuide::mLine); }

std::optional<DropPath> DropGuide::Path() {
    GameViewController& game = GameViewController::Instance();
    const WatermelonEmojiInfo* current = game.CurrentEmoji();
    Transform* container = game.mEmojiParent.Get();
    if (!container || game.isGameOver || !current || current->isDropped || !current->trans) return std::nullopt;
    const Emoji* piece = current->trans->gameObject().GetComponent<Emoji>();
    if (!piece || !piece->mCc) return std::nullopt;
    // Its full size: a waiting piece may still be growing in.
    const float r = piece->mCc->radius() * std::fabs(container->lossyScale().x);
    const Vec3 at = current->trans->position();
    float landing = JarBounds::Of(*container).floor + r; // the centre's height once landed
    for (const WatermelonEmojiInfo& info : game.AllEmojis) {
        if (!info.trans || info.trans == current->trans || info.trans->gameObject().IsDestroyQueued()) continue;
        const Emoji* other = info.trans->gameObject().GetComponent<Emoji>();
        if (!other || !other->mCc || !other->mCc->InWorld()) continue;
        const Vec2 c = other->mCc->worldCenter();
        const float reach = r + other->mCc->worldRadius(), dx = c.x - at.x;
        if (std::fabs(dx) >= reach || c.y > at.y) continue;
        landing = std::max(landing, c.y + std::sqrt(reach * reach - dx * dx));
    }
    return DropPath{at.x, at.y - r, std::min(landing, at.y) - r};
}

void DropGuide::LateUpdate() {
    if (!mLine) return;
    const std::optional<DropPath> path = Path();
    if (mLine->Enabled() != path.has_value()) mLine->SetEnabled(path.has_value());
    if (!path) return;
    // Into the container's units, where the line's anchors sit on the container's pivot.
    Transform& t = mLine->transform();
    const Transform* space = t.parent();
    if (!space) return;
    const float z = t.position().z;
    const Vec3 top = space->InverseTransformPoint({path->x, path->top, z});
    const Vec3 bottom = space->InverseTransformPoint({path->x, path->bottom, z});
    const Vec2 size{LINE_WIDTH, std::max(0.f, top.y - bottom.y)};
    if (t.anchoredPosition() != top.xy()) t.SetAnchoredPosition(top.xy());
    if (t.sizeDelta() != size) t.SetSizeDelta(size);
}
