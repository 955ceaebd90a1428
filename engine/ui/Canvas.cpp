/*
 * Keeps a canvas registered with the UI module while enabled and fits a root canvas to the screen
 * or the main camera's view. Awake must fetch the module first, since enabling, disabling and
 * destruction reach it through the stored pointer and skip it when null. Layout derives size,
 * scale and position from scaleFactor and the screen, and leaves nested canvases to their root.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/CameraView.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiModule.h"

namespace engine {

FACEFALL_COMPONENT(Canvas) {
    type.Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("planeDistance", &Canvas::planeDistance);
}

namespace {
long long gCanvasSequence = 0;
}

Canvas::~Canvas() {
    if (ui_) ui_->RemoveCanvas(this);
}

void Canvas::Awake() {
    sequence_ = ++gCanvasSequence;
    ui_ = &gameObject().scene().engine().GetModule<UiModule>();
    Layout();
}

void Canvas::OnEnable() {
    if (ui_) ui_->AddCanvas(this);
    Layout();
}

void Canvas::OnDisable() {
    if (ui_) ui_->RemoveCanvas(this);
}

float Canvas::scaleFactor() const {
    const CanvasScaler* s = gameObject().GetComponent<CanvasScaler>();
    const float k = s && s->Enabled() ? s->ComputeScale(Screen::Width(), Screen::Height()) : 1.f;
    // Layout divides by this factor, so zero, negative, infinite or NaN results fall back to 1.
    return k > 0 && std::isfinite(k) ? k : 1.f;
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // Each canvas found higher up replaces the last, so the outermost wins.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::Layout() {
    if (!isRootCanvas()) return;
    // Runs every frame: only values that differ are set, so an unchanged screen leaves the
    // whole tree's world placement (and the physics bodies that follow it) untouched.
    Transform& t = transform();
    const float k = scaleFactor();
    const float w = float(Screen::Width()), h = float(Screen::Height());
    // Dividing by k cancels the scale set below: 1080 pixels at k = 2 give 540 units, drawn 1080
    // wide.
    const Vec2 pivot{0.5f, 0.5f}, size{w / k, h / k};
    if (t.pivot() != pivot) t.SetPivot(pivot);
    if (!rootSized_ || t.rect().size() != size) t.SetRootRectSize(size);
    rootSized_ = true;
    if (t.rotation() != 0) t.SetRotation(0);
    Vec3 scale, position;
    if (renderMode == CanvasRenderMode::ScreenSpaceCamera) {
        const CameraView view = MainCameraView();
        // One canvas unit is k pixels; at k = 2 and 100 pixels per world unit, s is 0.02.
        const float s = k / view.PixelsPerUnit();
        scale = {s, s, s};
        position = {view.position.x, view.position.y, view.position.z + planeDistance};
    } else {
        scale = {k, k, k};
        // The pivot is central, so half the screen size centres the rectangle.
        position = {w * 0.5f, h * 0.5f, 0};
    }
    if (t.localScale() != scale) t.SetLocalScale(scale);
    if (t.position() != position) t.SetPosition(position);
}

Affine2 Canvas::WorldToScreen() const {
    if (renderMode == CanvasRenderMode::ScreenSpaceCamera) return MainCameraView().WorldToScreen();
    return Affine2{};
}

void Canvas::DrawAsLayer(DrawContext& ctx) { DrawCanvasTree(*this, ctx); }

} // namespace engine
