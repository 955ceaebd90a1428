#pragma once
// Root of a UI tree. Overlay canvases lie on the framebuffer (one canvas unit = one pixel ×
// scale factor) and draw above the world, by sorting order. Camera-mode canvases sit in
// front of the main camera at planeDistance and are scaled so that the canvas covers the
// camera's view: at 1080 × 1920 with orthographic size 9.6 a canvas unit is 0.01 world units.
//
// The canvas sets its own transform (position, scale, rectangle = screen size ÷ scale
// factor) when it wakes and at the start of every frame, so layouts follow the screen.
// Only canvases with a GraphicRaycaster receive pointer events.

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderModule.h"

namespace engine {

class UiModule;

enum class CanvasRenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };

class Canvas : public Component, public ILayerDrawable {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    /// Overlay canvases: larger draws on top. Camera canvases: tie-break at equal depth.
    int sortingOrder = 0;
    /// Camera mode: distance in front of the camera, in world units.
    float planeDistance = 100;

    ~Canvas() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Places the canvas root for the current screen and camera.
    void Layout();
    /// Canvas units to framebuffer pixels (from the CanvasScaler, 1 without one).
    float scaleFactor() const;
    /// Maps this canvas's world space to framebuffer pixels.
    Affine2 WorldToScreen() const;
    /// True when no ancestor has a canvas.
    bool isRootCanvas() const;
    /// The outermost canvas above (or this one).
    Canvas* rootCanvas();
    /// Creation order, for stable sorting between equal canvases.
    long long sequence() const { return sequence_; }
    /// Draws its tree in hierarchy order (a root canvas's layer).
    void DrawAsLayer(DrawContext& ctx) override;

private:
    UiModule* ui_ = nullptr; // outlives the scene's components
    long long sequence_ = 0;
    bool rootSized_ = false; // the rectangle has been made the screen's once
};

} // namespace engine
