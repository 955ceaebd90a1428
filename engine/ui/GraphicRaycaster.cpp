#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiModule.h"

#include <algorithm>

namespace engine {

FACEFALL_COMPONENT(GraphicRaycaster) {}

namespace {

/// The graphics of `t`'s active subtree under `screen`, last drawn first: the reverse of
/// the canvas's draw order (an object, then its children depth first). Walked in place, as
/// the pointer is cast every frame.
void HitsUnder(const Transform& t, const Affine2& toScreen, Vec2 screen, std::vector<Graphic*>& out) {
    const GameObject& o = t.gameObject();
    if (!o.activeInHierarchy()) return;
    const std::vector<Transform*>& children = t.children();
    for (auto c = children.rbegin(); c != children.rend(); ++c) HitsUnder(**c, toScreen, screen, out);
    const auto& components = o.components();
    for (auto c = components.rbegin(); c != components.rend(); ++c) {
        Graphic* graphic = ComponentCast<Graphic>(c->get());
        if (!graphic || !graphic->raycastTarget || !graphic->IsActiveAndEnabled()) continue;
        const Affine2 m = toScreen * graphic->transform().localToWorld();
        const Affine2 inv = m.Inverse();
        const Vec2 local = inv.Apply({screen.x, screen.y, 0}).xy();
        if (!std::isfinite(local.x) || !std::isfinite(local.y) || !graphic->HitLocal(local)) continue;
        if (!EffectiveGroupState(graphic->transform()).blocksRaycasts) continue;
        out.push_back(graphic);
    }
}

} // namespace

void GraphicRaycaster::Raycast(Vec2 screen, std::vector<Graphic*>& out) const {
    Canvas* canvas = gameObject().GetComponent<Canvas>();
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    HitsUnder(canvas->transform(), canvas->WorldToScreen(), screen, out);
}

std::vector<Graphic*> RaycastAll(Vec2 screen) {
    std::vector<Graphic*> out;
    Engine* e = Engine::Current();
    if (!e) return out;
    std::vector<Canvas*> canvases = e->GetModule<UiModule>().SortedCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (auto* rc = (*it)->gameObject().GetComponent<GraphicRaycaster>(); rc && rc->IsActiveAndEnabled())
            rc->Raycast(screen, out);
    return out;
}

} // namespace engine
