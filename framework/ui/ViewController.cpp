/*
 * Opens and closes screens by name on top of WindowManager, which owns the windows and the live
 * instances. Showing places a copy through WindowManager and, if that worked, records the name
 * under its layer. Closing starts the closing tweens and hands each the same close-out, which
 * removes the name from both registries before it calls back. InitController restyles the two
 * layer windows.
 */
#include "framework/ui/ViewController.h"

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "framework/animation/UIDOTween.h"
#include "framework/assets/AssetUtils.h"
#include "framework/ui/WindowManager.h"

#include <vector>

using engine::GameObject;
using engine::Ref;

namespace KWGameUtil {

namespace {
// The engine's scene layer for UI.
constexpr int UI_LAYER = 5;
} // namespace

void ViewController::InitController() {
    SetPopupWindowCanvas(QV_NORMAL_CANVAS_LAYER);
    SetPopupWindowCanvas(QV_POPUP_CANVAS_LAYER);
}

Ref<GameObject> ViewController::ShowNormalView(const std::string& viewName) {
    return ShowView(viewName, QV_NORMAL_CANVAS_LAYER);
}

Ref<GameObject> ViewController::ShowPopUpView(const std::string& viewName) {
    return ShowView(viewName, QV_POPUP_CANVAS_LAYER);
}

Ref<GameObject> ViewController::ShowView(const std::string& viewName, int distance) {
    // Creates the layer's empty set on first use. The reference stays valid because map entries do
    // not move.
    std::set<std::string>& names = mLayerViews.get()[distance];
    LoadView(viewName);
    Ref<GameObject> go = WindowManager::ShowView(viewName, distance);
    if (go) names.insert(viewName);
    return go;
}

std::shared_ptr<engine::ObjectTemplate> ViewController::LoadView(const std::string& viewName) {
    // A stored null counts as a hit, so a name whose template was missing is not looked up here
    // again.
    if (auto it = mViewPrefabs->find(viewName); it != mViewPrefabs->end()) return it->second;
    auto prefab = AssetUtils::GetPrefabView(viewName, true);
    mViewPrefabs.get()[viewName] = prefab;
    return prefab;
}

void ViewController::CloseView(const std::string& viewName, std::function<void()> closeAction) {
    Ref<GameObject> go = GetView(viewName);
    // Destroyed, also earlier in this frame: nothing happens, with a closing sequence or without.
    if (!go || go->IsDestroyQueued()) return;

    // Only the first closing sequence to end closes the screen.
    auto closed = std::make_shared<bool>(false);
    // Captures by value because the tweens can end long after CloseView has returned. Copies of
    // this closure share one flag through the shared_ptr.
    auto closeOut = [go, viewName, closeAction = std::move(closeAction), closed] {
        if (*closed) return;
        *closed = true;
        // The close-out belongs to this copy: once the name shows another copy (shown again
        // meanwhile), it leaves that one alone and calls nothing.
        if (WindowManager::GetView(viewName).Get() != go.Get()) return;
        if (go) go->transform().SetParent(nullptr, true);
        CloseViewInternal(viewName);
        // Called last, when the name is already unregistered, so the callback may show the same
        // screen again.
        if (closeAction) closeAction();
    };

    // Held as Refs and tested before each use, since a sequence that ends at once runs closeAction
    // inside the loop below.
    std::vector<Ref<QVGame::UIDOTween>> tweens;
    for (QVGame::UIDOTween* t : go->GetComponentsInChildren<QVGame::UIDOTween>(false)) tweens.emplace_back(t);
    // With no tween, nothing would ever call the close-out, so it runs here.
    if (tweens.empty()) {
        closeOut();
        return;
    }
    for (const Ref<QVGame::UIDOTween>& t : tweens)
        if (t) t->DoCloseTween(closeOut);
}

void ViewController::CloseViewInternal(const std::string& viewName) {
    for (auto& [layer, names] : mLayerViews.get()) {
        if (names.erase(viewName)) break;
    }
    // Runs even when no layer listed the name, as for a view opened directly through
    // WindowManager.
    WindowManager::CloseView(viewName);
}

Ref<GameObject> ViewController::GetView(const std::string& viewName) { return WindowManager::GetView(viewName); }

// Overrides what CreateCanvas chose: with an orthographic camera, layer 40 goes from plane
// distance 40 to 100. Both layers then share one plane, and sortingOrder puts 60 above 40. The
// settings belong to the current window object, so a window made anew later lacks them until
// InitController runs again.
void ViewController::SetPopupWindowCanvas(int layer) {
    GameObject* window = WindowManager::GetWindow(layer);
    if (auto* canvas = window->GetComponent<engine::Canvas>()) {
        canvas->renderMode = engine::CanvasRenderMode::ScreenSpaceCamera;
        canvas->sortingOrder = layer;
        canvas->planeDistance = 100;
    }
    window->SetLayer(UI_LAYER);
    if (auto* scaler = window->GetComponent<engine::CanvasScaler>()) {
        scaler->screenMatchMode = engine::ScreenMatchMode::Expand;
        scaler->referenceResolution = StandardResolution;
    }
}

std::set<std::string> ViewController::LayerViews(int layer) {
    // Uses find so that asking about an unused layer adds no entry.
    auto it = mLayerViews->find(layer);
    return it == mLayerViews->end() ? std::set<std::string>{} : it->second;
}

} // namespace KWGameUtil
