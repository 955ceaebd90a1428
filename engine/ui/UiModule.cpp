/*
 * Keeps a list of canvases and turns it into sorted draw layers when rendering asks for them.
 * AddCanvas and RemoveCanvas maintain the list, ActiveCanvases filters it for LayoutAll, and
 * SortedCanvases narrows that result to root canvases in DrawsBefore order. DrawCanvasTree then
 * walks one canvas's hierarchy, starting from full alpha and a white tint, while CanvasObjects
 * lists its active objects in the same depth-first order.
 */
#include "engine/ui/UiModule.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

namespace {

// Overlay canvases come after the others, and depth counts only between two that are not overlays:
// of z 10 and z 5, the one at z 10 is drawn first whatever the sorting orders. sortingOrder
// decides at equal z or between overlays.
bool DrawsBefore(const Canvas* a, const Canvas* b) {
    const bool ao = a->renderMode == CanvasRenderMode::ScreenSpaceOverlay;
    const bool bo = b->renderMode == CanvasRenderMode::ScreenSpaceOverlay;
    if (ao != bo) return !ao;
    if (!ao) {
        const float az = a->transform().position().z, bz = b->transform().position().z;
        if (az != bz) return az > bz;
    }
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->sequence() < b->sequence();
}

void Collect(Transform& t, std::vector<GameObject*>& out) {
    GameObject& o = t.gameObject();
    if (!o.activeInHierarchy()) return;
    out.push_back(&o);
    for (Transform* c : t.children()) Collect(*c, out);
}

/// Draws one object's drawables, then its children, carrying group alpha and button tint.
void DrawTree(Transform& t, DrawContext& ctx, float alpha, Color tint) {
    GameObject& o = t.gameObject();
    if (!o.activeInHierarchy()) return;
    for (CanvasGroup* g : o.GetComponents<CanvasGroup>()) {
        if (!g->Enabled()) continue;
        // Nested groups multiply: 0.5 inside 0.5 gives 0.25, but 0.5 if the inner group ignores
        // its parents.
        alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
    }
    if (alpha <= 0.002f) return;
    if (Button* b = o.GetComponent<Button>(); b && b->IsActiveAndEnabled()) tint = tint * b->CurrentTint();
    for (auto& c : o.components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* d = dynamic_cast<ICanvasDrawable*>(c.get())) {
            // Set again before each drawable because ctx is shared by the whole walk, whereas
            // alpha and tint are copies that siblings cannot disturb.
            ctx.alpha = alpha;
            d->DrawInCanvas(ctx, tint);
        }
    }
    for (Transform* child : t.children()) DrawTree(*child, ctx, alpha, tint);
}

} // namespace

std::vector<GameObject*> CanvasObjects(Canvas& canvas) {
    std::vector<GameObject*> out;
    Collect(canvas.transform(), out);
    return out;
}

void DrawCanvasTree(Canvas& canvas, DrawContext& ctx) { DrawTree(canvas.transform(), ctx, 1, Color::White()); }

UiModule::UiModule(Engine& engine) : events_(engine) {
    engine.AddHook(Phase::FrameStart, [this] { LayoutAll(); });
    engine.AddHook(Phase::UiEvents, [this] { events_.Process(); });
    engine.GetModule<RenderModule>().AddLayerSource([this](std::vector<DrawLayer>& out) {
        // Layout runs again so that the depth and matrix read below reflect changes made since the
        // frame started.
        LayoutAll();
        for (Canvas* c : SortedCanvases()) {
            DrawLayer layer;
            layer.overlay = c->renderMode == CanvasRenderMode::ScreenSpaceOverlay;
            layer.depth = c->transform().position().z;
            layer.order = c->sortingOrder;
            layer.worldToScreen = c->WorldToScreen();
            layer.drawable = c;
            out.push_back(layer);
        }
    });
}

void UiModule::AddCanvas(Canvas* canvas) {
    // A canvas listed twice would be laid out and drawn twice.
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UiModule::RemoveCanvas(Canvas* canvas) { std::erase(canvases_, canvas); }

// The list holds raw pointers that are dereferenced here, so a canvas must be removed before its
// memory is released.
std::vector<Canvas*> UiModule::ActiveCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_)
        if (c->IsAlive() && c->IsActiveAndEnabled()) out.push_back(c);
    return out;
}

std::vector<Canvas*> UiModule::SortedCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : ActiveCanvases())
        if (c->isRootCanvas()) out.push_back(c);
    // The order is total (creation sequence breaks ties), so the list's own order is irrelevant.
    std::stable_sort(out.begin(), out.end(), DrawsBefore);
    return out;
}

void UiModule::LayoutAll() {
    // A copy: laying out touches only transforms, but stays safe if a canvas comes or goes.
    for (Canvas* c : ActiveCanvases()) c->Layout();
}

} // namespace engine
