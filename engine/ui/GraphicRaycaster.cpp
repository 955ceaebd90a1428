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

void GraphicRaycaster::Raycast(Vec2 screen, std::vector<Graphic*>& out) const {
    Canvas* canvas = gameObject().GetComponent<Canvas>();
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    const Affine2 toScreen = canvas->WorldToScreen();
    std::vector<GameObject*> objects = CanvasObjects(*canvas);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        std::vector<Graphic*> graphics = (*it)->GetComponents<Graphic>();
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            Graphic* graphic = *g;
            if (!graphic->raycastTarget || !graphic->IsActiveAndEnabled()) continue;
            const Affine2 m = toScreen * graphic->transform().localToWorld();
            const Affine2 inv = m.Inverse();
            const Vec2 local = inv.Apply({screen.x, screen.y, 0}).xy();
            if (!std::isfinite(local.x) || !std::isfinite(local.y) || !graphic->HitLocal(local)) continue;
            if (!EffectiveGroupState(graphic->transform()).blocksRaycasts) continue;
            out.push_back(graphic);
        }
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
