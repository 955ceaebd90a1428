#include "game/playfield/DropGuide.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Image.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/JarBounds.h"

#include <algorithm>
#include <cmath>

using namespace engine;

FACEFALL_COMPONENT(DropGuide) { type.Field("mLine", &DropGuide::mLine); }

namespace {

/// The last landing found and everything it was found from. The pieces in the jar are read
/// only from their colliders in the world, so while no body or collider changed, no object or
/// component came or went (or was destroyed) and the same piece waits at the same place, the
/// landing is the same: a resting pile is not searched again every frame.
struct LandingMemo {
    bool valid = false;
    unsigned long long world = 0, scene = 0;
    size_t pieces = 0;
    const Transform* piece = nullptr;
    float x = 0, y = 0, r = 0, floor = 0;
    float landing = 0;

    bool Holds(const LandingMemo& now) const {
        return valid && world == now.world && scene == now.scene && pieces == now.pieces && piece == now.piece &&
               x == now.x && y == now.y && r == now.r && floor == now.floor;
    }
};
const EngineLocal<LandingMemo> gLanding;

} // namespace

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
    const float floor = JarBounds::Of(*container).floor;
    Engine& engine = *Engine::Current();
    LandingMemo now;
    now.world = engine.GetModule<PhysicsWorld>().changeCount();
    now.scene = engine.scene().structureVersion();
    now.pieces = game.AllEmojis.size();
    now.piece = current->trans.Get();
    now.x = at.x, now.y = at.y, now.r = r, now.floor = floor;
    LandingMemo& memo = gLanding;
    if (memo.Holds(now)) return DropPath{at.x, at.y - r, std::min(memo.landing, at.y) - r};
    float landing = floor + r; // the centre's height once landed
    for (const WatermelonEmojiInfo& info : game.AllEmojis) {
        if (!info.trans || info.trans == current->trans || info.trans->gameObject().IsDestroyQueued()) continue;
        const Emoji* other = info.trans->gameObject().GetComponent<Emoji>();
        if (!other || !other->mCc || !other->mCc->InWorld()) continue;
        const Vec2 c = other->mCc->worldCenter();
        const float reach = r + other->mCc->worldRadius(), dx = c.x - at.x;
        if (std::fabs(dx) >= reach || c.y > at.y) continue;
        landing = std::max(landing, c.y + std::sqrt(reach * reach - dx * dx));
    }
    memo = now;
    memo.valid = true;
    memo.landing = landing;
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
