#pragma once
// The canvases ("windows") views are shown on, one per distance and made on first use, and
// the registry of open views (at most one instance per name). All static, the state of the
// running engine; main thread only.
//
// A window is a root object with, in this order, a Canvas, a CanvasScaler (scale with screen
// size at the design resolution of the moment it was made), a GraphicRaycaster and a
// CanvasGroup (input on or off). Its views are its direct children, later ones drawn above.
//
// Distance -1 is the pop-up window: an overlay drawn above everything. Showing a pop-up
// turns input off on every other window; it comes back on when the last view on the pop-up
// window is destroyed. Destruction is deferred to the frame's end, so two pop-ups closed in
// one frame both still count and input stays off.

#include "engine/core/EngineLocal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <map>
#include <string>
#include <vector>

namespace KWGameUtil {

class WindowManager {
public:
    static constexpr int PopUpWindowDistance = -1;
    static constexpr int NormalWindowDistance = 10;
    static constexpr int BackgroundWindowDistance = 100;

    /// Reference resolution of the scalers of windows made from now on; (414, 736) until set.
    static void SetDesignResolution(engine::Vec2 resolution);
    static engine::Vec2 GetDesignResolution();

    /// The live window of a distance, made when missing or destroyed (also when queued for
    /// destruction this frame).
    static engine::GameObject* GetWindow(int distance);

    /// Closes any open instance of the name, then places a fresh copy of its template
    /// ("Prefabs/View/" + name) as the window's last child and registers it. None, with one
    /// error line naming the view, when the template is missing or the copy fails.
    static engine::Ref<engine::GameObject> ShowView(const std::string& viewName, int distance);
    static engine::Ref<engine::GameObject> ShowWindow(const std::string& viewName, int distance);
    /// Turns input off on every other window, then ShowView(viewName, -1).
    static engine::Ref<engine::GameObject> ShowPopUpView(const std::string& viewName);
    static engine::Ref<engine::GameObject> ShowPopUpWindow(const std::string& viewName);

    /// The registered instance (reads as none once destroyed by other means).
    static engine::Ref<engine::GameObject> GetView(const std::string& viewName);

    /// Names of the registered views whose instance is alive, in name order.
    static std::vector<std::string> OpenViewNames();

    /// Unregisters and destroys the view of that name; nothing when it is not registered.
    static void CloseView(const std::string& name);
    static void CloseWindow(const std::string& name);
    /// Unregisters the view if it is registered and destroys the object either way.
    static void CloseView(engine::GameObject* go);
    static void CloseWindow(engine::GameObject* go);
    /// Destroys the window of that distance with everything on it, unregistering its views.
    static void CloseAllViews(int distance);
    /// Closes every view and destroys every window; the design resolution stays.
    static void Clear();

private:
    static void DestroyView(engine::GameObject* go);
    static void userInteractionEnabled(bool enabled);
    static engine::GameObject* CreateCanvas(int distance);

    // Of the running engine: a new engine has no windows and the default resolution.
    static inline const engine::EngineLocal<std::map<int, engine::Ref<engine::GameObject>>> windows;
    static inline const engine::EngineLocal<std::map<std::string, engine::Ref<engine::GameObject>>> views;
    static inline const engine::EngineLocal<engine::Vec2> _designResolution{engine::Vec2{414, 736}};
};

} // namespace KWGameUtil
