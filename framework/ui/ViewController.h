#pragma once
// The game's entry point for screens: shows a screen by name on a layer (a window of the
// WindowManager at that distance), closes it by name once its closing tweens have run, and
// keeps which names are open on which layer. All operations are static; the state is the
// running engine's. Main thread only.
//
//   ViewController::ShowNormalView(ViewName::GAME_VIEW);
//   ViewController::CloseView(ViewName::SETTING_VIEW, nullptr);
//
// Closing plays the closing sequence of every UIDOTween on the active objects of the
// screen; the screen stays visible and responsive until the first of them ends, then it is
// detached from its window (gone from view at once), unregistered and destroyed at the end
// of the frame, and the callback runs. A screen without UIDOTweens closes inside CloseView.
// A screen none of whose closing sequences reports its end is never closed this way.
// Showing a name again while its old copy closes abandons that close: when the old copy's
// sequence ends, nothing happens and its callback is not called. Closing a screen that is
// destroyed, also one destroyed earlier in the same frame, does nothing.

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/util/Singleton.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace KWGameUtil {

class ViewController : public Singleton<ViewController> {
public:
    static constexpr int QV_NORMAL_CANVAS_LAYER = 40;
    static constexpr int QV_POPUP_CANVAS_LAYER = 60;
    /// Reference resolution InitController gives the layer windows.
    static inline const engine::EngineLocal<engine::Vec2> StandardResolution{engine::Vec2{1080, 1920}};

    /// Sets up the windows of layers 40 and 60: camera-mode canvases at plane distance 100,
    /// sorted by layer, on the UI scene layer, scaled (Expand) to StandardResolution.
    static void InitController();
    /// Shows the screen on layer 40 (above the screens shown before it); none when the
    /// name has no template.
    static engine::Ref<engine::GameObject> ShowNormalView(const std::string& viewName);
    /// Shows the screen on layer 60.
    static engine::Ref<engine::GameObject> ShowPopUpView(const std::string& viewName);
    /// Closes the screen after its closing tweens, then calls closeAction (may be empty).
    /// Nothing, and no call, when the name is not open.
    static void CloseView(const std::string& viewName, std::function<void()> closeAction = {});
    /// The open instance, or none.
    static engine::Ref<engine::GameObject> GetView(const std::string& viewName);

    /// The names open on a layer through this controller (empty when the layer was never used).
    static std::set<std::string> LayerViews(int layer);

private:
    friend class Singleton<ViewController>;
    ViewController() = default;

    static engine::Ref<engine::GameObject> ShowView(const std::string& viewName, int distance);
    static void CloseViewInternal(const std::string& viewName);
    static std::shared_ptr<engine::ObjectTemplate> LoadView(const std::string& viewName);
    static void SetPopupWindowCanvas(int layer);

    // The template cache and the layer bookkeeping of the running engine.
    static inline const engine::EngineLocal<std::map<std::string, std::shared_ptr<engine::ObjectTemplate>>>
        mViewPrefabs;
    static inline const engine::EngineLocal<std::map<int, std::set<std::string>>> mLayerViews;
};

} // namespace KWGameUtil
