#pragma once
// Base of the visible UI elements: a colour with alpha and whether pointer rays stop on it.
// A graphic fills its object's rectangle and draws in its canvas's hierarchy order.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderModule.h"

namespace engine {

class Canvas;

class Graphic : public Component, public ICanvasDrawable {
public:
    Color color = Color::White();
    /// False: pointer rays pass through.
    bool raycastTarget = true;

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    void Awake() override;
    /// The nearest canvas above (or on) this object; nullptr outside any canvas.
    Canvas* canvas() const;
    /// Whether a point in local space (pivot at the origin) hits this graphic.
    virtual bool HitLocal(Vec2 local) const;
    void DrawInCanvas(DrawContext& ctx, Color tint) override;

protected:
    /// Draws with the final colour (tint, alpha applied) and the local → framebuffer map.
    virtual void DrawGraphic(DrawContext& ctx, const Affine2& toScreen, Color finalColor) = 0;
};

/// Multiplies two colours channel by channel.
inline Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

} // namespace engine
