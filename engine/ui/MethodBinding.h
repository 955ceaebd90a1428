#pragma once
// A call set in a template: a method (registered with ComponentRegistry) of a component,
// named by its type, on an object. JSON: {"target": "path/in/template", "component":
// "GameView", "method": "OnPointerDown"}; a missing target is the template root.

#include "engine/core/ComponentRegistry.h"

#include <string>

namespace engine {

struct MethodBinding {
    Ref<GameObject> target;
    std::string component;
    std::string method;

    /// Calls the method with `args`; false (and one log line) when the target, component or
    /// method is missing.
    bool Invoke(const EventArgs* args, const Object* context = nullptr) const;
};

template <>
struct FieldCodec<MethodBinding> {
    static bool Read(const Json& j, MethodBinding& v, const FieldContext& ctx, std::string& err);
};

} // namespace engine
