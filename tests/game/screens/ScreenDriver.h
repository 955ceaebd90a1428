#pragma once
// Finds the elements of open screens and taps them where a player would: at the centre of
// the element's rectangle on the framebuffer.

#include "support/game/GameFixture.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "framework/ui/ViewController.h"

#include <fstream>
#include <iterator>
#include <string>

namespace facefall::test {

/// The open instance of a screen, or nullptr once it is closed (or closing has detached it).
inline engine::GameObject* OpenView(const std::string& viewName) {
    engine::GameObject* v = KWGameUtil::ViewController::GetView(viewName).Get();
    return v && !v->IsDestroyQueued() && v->transform().parent() ? v : nullptr;
}

/// An element of an open screen by path under its root ("" is the root), or nullptr.
inline engine::Transform* ViewElement(const std::string& viewName, const std::string& path) {
    engine::GameObject* v = OpenView(viewName);
    if (!v) return nullptr;
    return path.empty() ? &v->transform() : v->transform().Find(path);
}

template <class T>
T* ViewComponent(const std::string& viewName, const std::string& path) {
    engine::Transform* t = ViewElement(viewName, path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

/// Corners of an element in framebuffer pixels, top-left origin: {left, top, right, bottom}.
inline engine::Rect ScreenRectOf(const engine::Transform& t) {
    engine::Camera* cam = engine::Camera::main();
    const auto corners = t.GetWorldCorners();
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const engine::Vec3& c : corners) {
        const engine::Vec3 s = cam ? cam->WorldToScreenPoint(c) : c;
        const float y = float(engine::Screen::Height()) - s.y;
        left = std::min(left, s.x), right = std::max(right, s.x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    return {left, top, right - left, bottom - top};
}

/// Taps the centre of an element of an open screen; false when there is no such element.
inline bool TapView(GameFixture& f, const std::string& viewName, const std::string& path) {
    engine::Transform* t = ViewElement(viewName, path);
    if (!t) return false;
    const engine::Rect r = ScreenRectOf(*t);
    f.Tap(r.x + r.width / 2, r.y + r.height / 2);
    return true;
}

/// Lets a screen start and play its opening tweens.
inline void LetOpen(GameFixture& f) { f.h().RunFor(0.6); }
/// Lets a closing screen play its closing tweens and go.
inline void LetClose(GameFixture& f) { f.h().RunFor(0.4); }

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace facefall::test
