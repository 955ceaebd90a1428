#pragma once
// Registry of component types: name → factory, the fields a template may set, and the
// methods a template's event binding may call.
//
//   FACEFALL_COMPONENT(Emoji) {
//       type.Field("mTailImage", &Emoji::mTailImage).Method("BecomeHeart", &Emoji::BecomeHeart);
//   }
//
// placed in the component's .cpp registers it at start-up. Field values arrive as JSON; a
// FieldCodec<T> turns JSON into a T (modules add codecs for their own types, e.g. sprites).
// Reference fields hold a path relative to the template root ("" is the root itself).
// Per-frame messages must be public overrides so the registry can see them.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

using Json = nlohmann::json;

/// Argument of an event binding call (UI pointer events derive from it).
struct EventArgs {
    virtual ~EventArgs() = default;
};

/// What the template loader offers field codecs while it sets fields.
struct FieldContext {
    /// Object at a path relative to the copy's root; nullptr if none.
    std::function<GameObject*(const std::string& path)> resolveObject;
    /// The file being read, for messages.
    std::string source;
};

/// Reads a T from JSON; returns false with a message in `error` when the value does not fit.
template <class T, class Enable = void>
struct FieldCodec;

struct FieldInfo {
    std::string name;
    std::function<bool(Component&, const Json&, const FieldContext&, std::string& error)> set;
};

struct MethodInfo {
    std::string name;
    std::function<void(Component&, const EventArgs*)> invoke;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    unsigned hooks = 0;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
};

template <class T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentType& t) : t_(t) {}

    template <class V>
    ComponentTypeBuilder& Field(std::string name, V T::*member) {
        t_.fields.push_back(
            {std::move(name), [member](Component& c, const Json& j, const FieldContext& ctx, std::string& err) {
                 return FieldCodec<V>::Read(j, static_cast<T&>(c).*member, ctx, err);
             }});
        return *this;
    }
    /// A field set through a function (for values that need work when they change).
    template <class V>
    ComponentTypeBuilder& Setter(std::string name, std::function<void(T&, const V&)> set) {
        t_.fields.push_back(
            {std::move(name), [set](Component& c, const Json& j, const FieldContext& ctx, std::string& err) {
                 V v{};
                 if (!FieldCodec<V>::Read(j, v, ctx, err)) return false;
                 set(static_cast<T&>(c), v);
                 return true;
             }});
        return *this;
    }
    ComponentTypeBuilder& Method(std::string name, void (T::*m)()) {
        t_.methods.push_back({std::move(name), [m](Component& c, const EventArgs*) { (static_cast<T&>(c).*m)(); }});
        return *this;
    }
    template <class A>
    ComponentTypeBuilder& Method(std::string name, void (T::*m)(const A&)) {
        t_.methods.push_back({std::move(name), [m](Component& c, const EventArgs* a) {
                                  static const A empty{};
                                  const A* arg = a ? dynamic_cast<const A*>(a) : nullptr;
                                  (static_cast<T&>(c).*m)(arg ? *arg : empty);
                              }});
        return *this;
    }

private:
    ComponentType& t_;
};

class ComponentRegistry {
public:
    template <class T>
    static ComponentTypeBuilder<T> Register(std::string name) {
        ComponentType& t = Add(std::move(name), typeid(T));
        t.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        t.hooks = ComponentHooksOf<T>();
        return ComponentTypeBuilder<T>(t);
    }
    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(const std::type_info& type);
    /// The registered name of a type, or "" when it was not registered.
    static std::string NameOf(const std::type_info& type);
    static std::vector<std::string> Names();

private:
    static ComponentType& Add(std::string name, const std::type_info& type);
};

#define FACEFALL_CAT2(a, b) a##b
#define FACEFALL_CAT(a, b) FACEFALL_CAT2(a, b)
/// Registers component type T under its own name; the block fills in `type`.
#define FACEFALL_COMPONENT_NAMED(T, NAME)                                                                              \
    static void FACEFALL_CAT(RegisterFields_, __LINE__)(::engine::ComponentTypeBuilder<T> & type);                     \
    static const bool FACEFALL_CAT(registered_, __LINE__) = [] {                                                       \
        auto builder = ::engine::ComponentRegistry::Register<T>(NAME);                                                 \
        FACEFALL_CAT(RegisterFields_, __LINE__)(builder);                                                              \
        return true;                                                                                                   \
    }();                                                                                                               \
    static void FACEFALL_CAT(RegisterFields_, __LINE__)([[maybe_unused]] ::engine::ComponentTypeBuilder<T> & type)
#define FACEFALL_COMPONENT(T) FACEFALL_COMPONENT_NAMED(T, #T)

/// A JSON integer within [min, max]; none when the value is not an integer (2.0 is not one)
/// or lies outside, checked before any conversion (also beyond 64 bits).
std::optional<long long> JsonInteger(const Json& j, long long min, long long max);

// Codecs for the core value types.
template <>
struct FieldCodec<bool> {
    static bool Read(const Json& j, bool& v, const FieldContext&, std::string& err);
};
template <>
struct FieldCodec<int> {
    static bool Read(const Json& j, int& v, const FieldContext&, std::string& err);
};
template <>
struct FieldCodec<float> {
    static bool Read(const Json& j, float& v, const FieldContext&, std::string& err);
};
template <>
struct FieldCodec<double> {
    static bool Read(const Json& j, double& v, const FieldContext&, std::string& err);
};
template <>
struct FieldCodec<std::string> {
    static bool Read(const Json& j, std::string& v, const FieldContext&, std::string& err);
};
template <>
struct FieldCodec<Vec2> {
    static bool Read(const Json& j, Vec2& v, const FieldContext&, std::string& err);
};
template <>
struct FieldCodec<Vec3> {
    static bool Read(const Json& j, Vec3& v, const FieldContext&, std::string& err);
};
/// A colour is [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static bool Read(const Json& j, Color& v, const FieldContext&, std::string& err);
};
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const Json& j, E& v, const FieldContext& ctx, std::string& err) {
        int i = 0;
        if (!FieldCodec<int>::Read(j, i, ctx, err)) return false;
        v = static_cast<E>(i);
        return true;
    }
};
template <class V>
struct FieldCodec<std::vector<V>> {
    static bool Read(const Json& j, std::vector<V>& v, const FieldContext& ctx, std::string& err) {
        if (!j.is_array()) {
            err = "expected an array";
            return false;
        }
        std::vector<V> out;
        out.reserve(j.size());
        for (const Json& e : j) {
            V item{};
            if (!FieldCodec<V>::Read(e, item, ctx, err)) return false;
            out.push_back(std::move(item));
        }
        v = std::move(out);
        return true;
    }
};
/// Ref<GameObject> or Ref<SomeComponent>: a path relative to the template root, or null.
template <class T>
struct FieldCodec<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& v, const FieldContext& ctx, std::string& err) {
        if (j.is_null()) {
            v = nullptr;
            return true;
        }
        if (!j.is_string() || !ctx.resolveObject) {
            err = "expected a path";
            return false;
        }
        GameObject* o = ctx.resolveObject(j.get<std::string>());
        if (!o) {
            err = "no object at path \"" + j.get<std::string>() + "\"";
            return false;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            v = Ref<GameObject>(o);
        } else {
            T* c = o->GetComponent<T>();
            if (!c) {
                err = "object at \"" + j.get<std::string>() + "\" has no such component";
                return false;
            }
            v = Ref<T>(c);
        }
        return true;
    }
};

} // namespace engine
