#pragma once
// The UI module of an engine: lays out the canvases at the start of every frame, dispatches
// pointer events (EventSystem) in the UI phase and draws the canvases in the render phase.
// Made by the first canvas that wakes.

#include "engine/core/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/EventSystem.h"

#include <vector>

namespace engine {

class Canvas;

class UiModule {
public:
    explicit UiModule(Engine& engine);

    EventSystem& events() { return events_; }
    /// Active root canvases in draw order (bottom first).
    std::vector<Canvas*> SortedCanvases() const;
    /// Lays out every canvas for the current screen and camera.
    void LayoutAll();

    /// Canvases tell the module while they are active and enabled, so the per-frame work
    /// needs no walk of the whole scene.
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);

private:
    /// Active and enabled canvases, in the order they were enabled.
    std::vector<Canvas*> ActiveCanvases() const;

    EventSystem events_;
    std::vector<Canvas*> canvases_;
};

/// Active objects of a canvas in draw order (hierarchy order, depth first).
std::vector<GameObject*> CanvasObjects(Canvas& canvas);
/// Draws a canvas's tree: each object's drawables, then its children, carrying the groups'
/// alpha and the buttons' tint.
void DrawCanvasTree(Canvas& canvas, DrawContext& ctx);

} // namespace engine
