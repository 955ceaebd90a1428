#pragma once
// A callback list of a UI tween component: listeners added in code and calls set in the
// template (method bindings), run in that order. Template JSON: an array of bindings,
//   [{"target": "", "component": "GameView", "method": "OnOpened"}]

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/MethodBinding.h"

#include <functional>
#include <utility>
#include <vector>

namespace QVGame {

class TweenEvent {
public:
    using Id = int;
    Id AddListener(std::function<void()> fn);
    void RemoveListener(Id id);
    void RemoveAllListeners();
    /// Listeners in the order they were added, then the bindings; `context` names the
    /// component in the log line of a binding that cannot be called.
    void Invoke(const engine::Object* context = nullptr);
    int listenerCount() const { return int(listeners_.size()); }

    std::vector<engine::MethodBinding> bindings;

private:
    std::vector<std::pair<Id, std::function<void()>>> listeners_;
    Id next_ = 1;
};

} // namespace QVGame

template <>
struct engine::FieldCodec<QVGame::TweenEvent> {
    static bool Read(const Json& j, QVGame::TweenEvent& v, const FieldContext& ctx, std::string& err);
};
