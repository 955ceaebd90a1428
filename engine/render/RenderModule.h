#pragma once
// The render module of an engine: draws the scene in the Render phase of every frame. Every
// engine has it from its start; what draws tells it so, nothing is looked for in the scene.
//
// Draw order: world layers (camera-mode canvases, world sprites, particle systems) back to
// front by depth (larger z first), then overlay canvases by sorting order; inside a canvas,
// hierarchy order. Equal keys keep the sources' layers (the canvases) in the order the
// sources report them, then world sprites and particle systems in hierarchy order.
//
// Without a renderer nothing is drawn. With a window renderer every frame is recorded, and
// drawn and presented only when it differs from the frame shown (Renderer::EndFrame);
// headless renderers draw only when a screenshot is asked for.

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Renderer; // engine/render/Renderer.h: SDL's renderer, which only drawing code sees

/// What a drawing call gets: the renderer, the map from world space to framebuffer pixels
/// for the thing being drawn, and the inherited alpha (canvas groups).
struct DrawContext {
    Renderer& renderer;
    Affine2 worldToScreen;
    float alpha = 1;
};

/// Something drawn inside a canvas, in hierarchy order (UI graphics, particle systems).
/// `tint` multiplies its colour (pressed buttons); ctx.alpha is the inherited group alpha.
class ICanvasDrawable {
public:
    virtual ~ICanvasDrawable() = default;
    virtual void DrawInCanvas(DrawContext& ctx, Color tint) = 0;
};

/// Something drawn as one layer of the frame: a canvas, a world sprite, a particle system
/// outside any canvas. ctx.worldToScreen is its layer's.
class ILayerDrawable {
public:
    virtual ~ILayerDrawable() = default;
    virtual void DrawAsLayer(DrawContext& ctx) = 0;
};

/// A world sprite or particle system: it is added to the render module while it is active
/// and enabled, and asked every frame whether and where it draws, through the main camera.
class IWorldDrawable : public ILayerDrawable {
public:
    /// False when it shows nothing this frame; otherwise its depth (world z) and order.
    virtual bool WorldLayer(float& depth, int& order) = 0;
};

/// One independently sorted layer of the frame.
struct DrawLayer {
    bool overlay = false; // false: sorted by depth among world layers; true: drawn on top by order
    float depth = 0;      // world z; larger is further away
    int order = 0;        // sorting order (overlays; tie-break for equal depths)
    ILayerDrawable* drawable = nullptr;
    Affine2 worldToScreen;
};

class RenderModule {
public:
    explicit RenderModule(Engine& engine);
    ~RenderModule();

    /// The renderer to draw with (not owned; must outlive its use here). nullptr: no drawing.
    void SetRenderer(Renderer* renderer, bool drawEveryFrame);
    Renderer* renderer() const { return renderer_; }

    /// Adds a producer of layers (the UI adds its canvases), asked every frame drawn.
    void AddLayerSource(std::function<void(std::vector<DrawLayer>&)> source);
    /// World sprites and particle systems add themselves when they are enabled and leave
    /// when disabled; `owner` is the component, whose place in the hierarchy orders equal
    /// layers. A drawable must leave before it goes.
    void AddWorldDrawable(IWorldDrawable& drawable, const Component& owner);
    void RemoveWorldDrawable(const IWorldDrawable& drawable);
    /// World drawables added, and world layers they gave the last frame drawn (tests).
    size_t worldDrawableCount() const { return world_.size(); }
    size_t worldLayersDrawn() const { return worldLayersDrawn_; }

    /// Records the scene now and sends it unless it is unchanged. False without a renderer.
    bool DrawFrame();
    /// Draws the scene now and writes the framebuffer as PNG.
    bool SaveScreenshot(const std::string& file);
    /// Writes a screenshot at the end of the next frame's render phase.
    void RequestScreenshot(std::string file);
    /// Result of the last requested screenshot: true once it was written.
    bool screenshotWritten() const { return screenshotWritten_; }

    Color clearColor{0, 0, 0, 1};

private:
    void OnRender();
    /// Appends the world drawables' layers of this frame, in hierarchy order.
    void AddWorldLayers();

    struct WorldDrawable {
        IWorldDrawable* drawable;
        const Component* owner;
    };
    Engine& engine_;
    Renderer* renderer_ = nullptr;
    bool drawEveryFrame_ = false;
    std::vector<std::function<void(std::vector<DrawLayer>&)>> sources_;
    std::vector<WorldDrawable> world_;
    /// The scene's structure version world_ was put in hierarchy order at; none when a
    /// drawable was added since.
    std::optional<unsigned long long> worldOrderedAt_;
    size_t worldLayersDrawn_ = 0;
    std::vector<DrawLayer> layers_;
    std::string pendingScreenshot_;
    bool screenshotWritten_ = false;
    Engine::HookId hook_ = 0;
};

/// The render module of the current engine.
RenderModule& Rendering();

} // namespace engine
