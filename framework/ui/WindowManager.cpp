/*
 * Keeps two maps: windows by distance and open views by name. Showing a view closes the old copy
 * of that name, fetches or builds the window, and instantiates the template under it. The closing
 * calls end in DestroyView, which also decides whether input returns to the windows behind the
 * pop-ups. Since destruction waits for the frame's end, entries and child counts must be read with
 * objects in mind that are queued but still present.
 */
#include "framework/ui/WindowManager.h"

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "framework/assets/AssetUtils.h"

#include <climits>
#include <functional>
#include <vector>

using engine::GameObject;
using engine::Ref;

namespace KWGameUtil {

void WindowManager::SetDesignResolution(engine::Vec2 resolution) { _designResolution = resolution; }

engine::Vec2 WindowManager::GetDesignResolution() { return _designResolution; }

// Builds a window from its distance: 10 is named "Window(Normal)", 40 is named "Window(40)". The
// camera is examined only here, so a main camera that appears or changes later does not alter the
// render mode of an existing window.
GameObject* WindowManager::CreateCanvas(int distance) {
    std::string name;
    if (distance == NormalWindowDistance)
        name = "Window(Normal)";
    else if (distance == PopUpWindowDistance)
        name = "Window(Pop)";
    else
        name = "Window(" + std::to_string(distance) + ")";
    GameObject* window = GameObject::Create(name);

    auto* canvas = window->AddComponent<engine::Canvas>();
    engine::Camera* camera = engine::Camera::main();
    if (distance == PopUpWindowDistance) {
        canvas->renderMode = engine::CanvasRenderMode::ScreenSpaceOverlay;
        canvas->sortingOrder = INT_MAX;
    } else if (camera && camera->orthographic) {
        canvas->renderMode = engine::CanvasRenderMode::ScreenSpaceCamera;
        canvas->planeDistance = static_cast<float>(distance);
    } else {
        // A perspective camera, or none yet: an overlay ordered by the distance.
        canvas->renderMode = engine::CanvasRenderMode::ScreenSpaceOverlay;
        canvas->sortingOrder = distance;
    }

    auto* scaler = window->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = _designResolution;

    window->AddComponent<engine::GraphicRaycaster>();
    window->AddComponent<engine::CanvasGroup>();
    // Runs after the scaler has its mode and resolution, so the window is laid out with them
    // before a view is placed on it.
    canvas->Layout();
    return window;
}

GameObject* WindowManager::GetWindow(int distance) {
    auto it = windows->find(distance);
    // A window queued for destruction is gone at the end of the frame, with whatever is put on it.
    if (it != windows->end() && it->second && !it->second->IsDestroyQueued()) return it->second.Get();
    GameObject* window = CreateCanvas(distance);
    // Overwrites a dead or queued entry, so each distance keeps one current window.
    windows.get()[distance] = window;
    return window;
}

Ref<GameObject> WindowManager::ShowView(const std::string& viewName, int distance) {
    // Comes before the template lookup, so a show that then fails has still closed the open copy.
    // The old object stays until the frame ends, which is why the new one is registered as a
    // separate instance.
    if (views->count(viewName)) CloseView(viewName);
    GameObject* window = GetWindow(distance);
    Prefab prefab = AssetUtils::GetPrefabView(viewName, true);
    if (!prefab) {
        // The copy cannot be made; the game goes on without the view.
        engine::Log::Error("WindowManager: no template for view \"" + viewName + "\"");
        return {};
    }
    Ref<GameObject> go = engine::Instantiate(*prefab, &window->transform(), false);
    if (!go) {
        engine::Log::Error("WindowManager: view \"" + viewName + "\" could not be copied");
        return {};
    }
    views.get()[viewName] = go;
    return go;
}

Ref<GameObject> WindowManager::ShowWindow(const std::string& viewName, int distance) {
    return ShowView(viewName, distance);
}

Ref<GameObject> WindowManager::ShowPopUpView(const std::string& viewName) {
    userInteractionEnabled(false);
    return ShowView(viewName, PopUpWindowDistance);
}

Ref<GameObject> WindowManager::ShowPopUpWindow(const std::string& viewName) { return ShowPopUpView(viewName); }

Ref<GameObject> WindowManager::GetView(const std::string& viewName) {
    auto it = views->find(viewName);
    return it == views->end() ? Ref<GameObject>() : it->second;
}

std::vector<std::string> WindowManager::OpenViewNames() {
    std::vector<std::string> names;
    // Views destroyed by other means keep their entry here; they are skipped, not removed.
    for (auto& [name, go] : views.get())
        if (go) names.push_back(name);
    return names;
}

void WindowManager::CloseView(const std::string& name) {
    auto it = views->find(name);
    if (it == views->end()) return;
    // Copied out first, because the erase destroys the map's own reference.
    Ref<GameObject> go = it->second;
    views->erase(it);
    DestroyView(go.Get());
}

void WindowManager::CloseWindow(const std::string& name) { CloseView(name); }

void WindowManager::CloseView(GameObject* go) {
    if (!go) return;
    // The registry is keyed by name, so an object is found by a linear search. The loop must stop
    // after the erase, which invalidates the iterator.
    for (auto it = views->begin(); it != views->end(); ++it) {
        if (it->second == go) {
            if (!it->first.empty()) views->erase(it);
            break;
        }
    }
    DestroyView(go);
}

void WindowManager::CloseWindow(GameObject* go) { CloseView(go); }

// The view just passed to Destroy still counts as a child, so a count of 1, not 0, means the last
// pop-up is going. With two pop-ups open, closing one sees 2 and leaves input off; closing the
// other in a later frame sees 1 and turns it on.
void WindowManager::DestroyView(GameObject* go) {
    if (go) engine::Destroy(go);
    auto it = windows->find(PopUpWindowDistance);
    if (it != windows->end() && it->second && it->second->transform().childCount() == 1) userInteractionEnabled(true);
}

// Sets a state and keeps no count: one call with true undoes several with false. The pop-up window
// is left out so that its views keep receiving input.
void WindowManager::userInteractionEnabled(bool enabled) {
    for (auto& [distance, window] : windows.get()) {
        if (distance == PopUpWindowDistance || !window) continue;
        if (auto* group = window->GetComponent<engine::CanvasGroup>()) {
            group->blocksRaycasts = enabled;
            group->interactable = enabled;
        }
    }
}

void WindowManager::CloseAllViews(int distance) {
    auto it = windows->find(distance);
    if (it == windows->end() || !it->second) return;
    // Gathered before anything is closed, parents before children, starting with the window
    // itself. CloseView then unregisters those that are views and queues every gathered object for
    // destruction. The window's own entry stays in the map until GetWindow replaces it.
    std::vector<Ref<GameObject>> objects;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        objects.emplace_back(&o);
        for (engine::Transform* child : o.transform().children()) collect(child->gameObject());
    };
    collect(*it->second);
    for (const Ref<GameObject>& o : objects) CloseView(o.Get());
}

void WindowManager::Clear() {
    // The names are copied because CloseView erases from the map that would be iterated.
    std::vector<std::string> names;
    for (auto& [name, go] : views.get()) names.push_back(name);
    for (const std::string& name : names) CloseView(name);
    // A copy, for the same reason: the loop erases from windows as it goes. Views are closed
    // first, while their windows are still registered.
    auto snapshot = windows.get();
    for (auto& [distance, window] : snapshot) {
        if (window) engine::Destroy(window.Get());
        windows->erase(distance);
    }
}

} // namespace KWGameUtil
