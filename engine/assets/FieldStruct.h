#pragma once
// Template values that are small records (a tween step, a keyframe, an event binding):
// a JSON object whose keys name members. Missing keys keep the member's default; an
// unknown key or a value of the wrong type is an error naming the member.
//
//   struct Step { float duration = 0; std::string ease = "OutQuad"; std::vector<Keyframe> curve; };
//   template <> struct engine::FieldCodec<Step> {
//       static bool Read(const Json& j, Step& v, const FieldContext& ctx, std::string& err) {
//           return ReadStruct(j, v, ctx, err, Member("duration", &Step::duration),
//                             Member("ease", &Step::ease), Member("curve", &Step::curve));
//       }
//   };
//
// A std::vector<Step> field then reads a list of such objects.

#include "engine/core/ComponentRegistry.h"

#include <string>

namespace engine {

template <class S, class V>
struct StructMember {
    const char* name;
    V S::*member;
};

template <class S, class V>
StructMember<S, V> Member(const char* name, V S::*member) {
    return {name, member};
}

template <class S, class... V>
bool ReadStruct(const Json& j, S& out, const FieldContext& ctx, std::string& err, StructMember<S, V>... members) {
    if (!j.is_object()) {
        err = "expected an object";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const bool known = ((it.key() == members.name) || ...);
        if (!known) {
            err = "unknown key \"" + it.key() + "\"";
            return false;
        }
    }
    S value = out;
    bool ok = true;
    auto readOne = [&](auto m) {
        if (!ok) return;
        auto it = j.find(m.name);
        if (it == j.end()) return;
        std::string inner;
        using V2 = std::remove_reference_t<decltype(value.*(m.member))>;
        if (!FieldCodec<V2>::Read(*it, value.*(m.member), ctx, inner)) {
            err = std::string("\"") + m.name + "\": " + inner;
            ok = false;
        }
    };
    (readOne(members), ...);
    if (ok) out = std::move(value);
    return ok;
}

} // namespace engine
