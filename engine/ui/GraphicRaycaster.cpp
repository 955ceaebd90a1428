#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiModule.h"

#include <algorithm>

namespace engine {

FACEFALL_COMPONENT(GraphicRaycaster) {}

namespace {

/// Every graphic of `t`'s subtree, active or not, last drawn first: the reverse of the
/// canvas's draw order (an object, then its children depth first).
void ListGraphics(const Transform& t, std::vector<Graphic*>& out) {
    const std::vector<Transform*>& children = t.children();
    for (auto c = children.rbegin(); c != children.rend(); ++c) ListGraphics(**c, out);
    const auto& components = t.gameObject().components();
    for (auto c = components.rbegin(); c != components.rend(); ++c)
        if (Graphic* graphic = ComponentCast<Graphic>(c->get())) out.push_back(graphic);
}

} // namespace

void GraphicRaycaster::Raycast(Vec2 screen, std::vector<Graphic*>& out) const {
    Canvas* canvas = gameObject().GetComponent<Canvas>();
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    // The pointer is cast every frame; the canvas's graphics are listed again only when an
    // object or component came or went or moved in the hierarchy.
    const unsigned long long version = gameObject().scene().structureVersion();
    if (!listed_ || listedAt_ != version) {
        graphics_.clear();
        ListGraphics(canvas->transform(), graphics_);
        listed_ = true;
        listedAt_ = version;
    }
    const Affine2 toScreen = canvas->WorldToScreen();
    for (Graphic* graphic : graphics_) {
        if (!graphic->raycastTarget || !graphic->IsActiveAndEnabled()) continue;
        const Affine2 m = toScreen * graphic->transform().localToWorld();
        const Affine2 inv = m.Inverse();
        const Vec2 local = inv.Apply({screen.x, screen.y, 0}).xy();
        if (!std::isfinite(local.x) || !std::isfinite(local.y) || !graphic->HitLocal(local)) continue;
        if (!EffectiveGroupState(graphic->transform()).blocksRaycasts) continue;
        out.push_back(graphic);
    }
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
