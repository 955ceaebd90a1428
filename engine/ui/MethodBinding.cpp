/*
 * Reads a method binding from JSON and calls it by name at run time. Read checks a given component
 * and method against the registry, so a misspelt name fails at load; Invoke looks everything up
 * again on each call, because the target may have gone since.
 */
#include "engine/ui/MethodBinding.h"

#include "engine/core/Log.h"

namespace engine {

bool MethodBinding::Invoke(const EventArgs* args, const Object* context) const {
    // An unset binding is not an error, so it is not logged.
    if (method.empty()) return false;
    GameObject* object = target.Get();
    if (!object) {
        Log::Warning("event binding: the target of " + component + "." + method + " is gone", context);
        return false;
    }
    const ComponentType* type = ComponentRegistry::Find(component);
    const MethodInfo* info = type ? type->FindMethod(method) : nullptr;
    if (!info) {
        Log::Error("event binding: no method " + component + "." + method, context);
        return false;
    }
    // The first match in component order gets the call. typeid on the reference gives the object's
    // dynamic type, so a component derived from the named one does not match by that test.
    for (auto& c : object->components()) {
        const Component& held = *c;
        if (c->TypeName() == component || (type && std::type_index(typeid(held)) == type->type)) {
            info->invoke(*c, args);
            return true;
        }
    }
    Log::Error("event binding: " + object->Name() + " has no " + component, context);
    return false;
}

bool FieldCodec<MethodBinding>::Read(const Json& j, MethodBinding& v, const FieldContext& ctx, std::string& err) {
    if (!j.is_object() || !j.contains("method") || !j["method"].is_string()) {
        err = "expected {\"target\", \"component\", \"method\"}";
        return false;
    }
    // Filled apart from v, so a failed read leaves the caller's binding unchanged.
    MethodBinding b;
    b.method = j["method"].get<std::string>();
    // Without a component the method name cannot be checked here.
    if (j.contains("component")) {
        if (!j["component"].is_string()) {
            err = "\"component\" must be a type name";
            return false;
        }
        b.component = j["component"].get<std::string>();
        if (!ComponentRegistry::Find(b.component)) {
            err = "unknown component type \"" + b.component + "\"";
            return false;
        }
        if (!ComponentRegistry::Find(b.component)->FindMethod(b.method)) {
            err = "\"" + b.component + "\" has no method \"" + b.method + "\"";
            return false;
        }
    }
    const Json target = j.contains("target") ? j["target"] : Json("");
    if (!FieldCodec<Ref<GameObject>>::Read(target, b.target, ctx, err)) return false;
    v = std::move(b);
    return true;
}

} // namespace engine
