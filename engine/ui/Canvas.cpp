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

void Canvas::Awake() {
    sequence_ = ++gCanvasSequence;
    gameObject().scene().engine().GetModule<UiModule>();
    Layout();
}

void Canvas::OnEnable() { Layout(); }

float Canvas::scaleFactor() const {
    const CanvasScaler* s = gameObject().GetComponent<CanvasScaler>();
    const float k = s && s->Enabled() ? s->ComputeScale(Screen::Width(), Screen::Height()) : 1.f;
    return k > 0 && std::isfinite(k) ? k : 1.f;
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::Layout() {
    if (!isRootCanvas()) return;
    Transform& t = transform();
    const float k = scaleFactor();
    const float w = float(Screen::Width()), h = float(Screen::Height());
    t.SetPivot({0.5f, 0.5f});
    t.SetRootRectSize({w / k, h / k});
    t.SetRotation(0);
    if (renderMode == CanvasRenderMode::ScreenSpaceCamera) {
        const CameraView view = MainCameraView();
        const float s = k / view.PixelsPerUnit();
        t.SetLocalScale({s, s, s});
        t.SetPosition({view.position.x, view.position.y, view.position.z + planeDistance});
    } else {
        t.SetLocalScale({k, k, k});
        t.SetPosition({w * 0.5f, h * 0.5f, 0});
    }
}

Affine2 Canvas::WorldToScreen() const {
    if (renderMode == CanvasRenderMode::ScreenSpaceCamera) return MainCameraView().WorldToScreen();
    return Affine2{};
}

} // namespace engine
