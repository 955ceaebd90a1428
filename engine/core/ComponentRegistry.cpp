/*
 * Keeps one process-wide list of component types and converts JSON values to C++ field values.
 * Registration goes through Add, whose entry the caller then fills with a factory, fields and
 * methods; lookups later walk the same list by name or by type. A field's setter ends in one of
 * the codecs below, which check the JSON kind first and write the target only once the whole value
 * has been accepted. On failure they return false with a message in err and leave the target as it
 * was.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
struct Store {
    std::mutex mutex;
    // Held by pointer so that entries keep their address when the vector grows: the reference from
    // Add and the pointers from Find depend on it.
    std::vector<std::unique_ptr<ComponentType>> types;
};
// Built on first call, because registrations run from static initialisers in other source files,
// whose order relative to this one is not fixed.
Store& TheStore() {
    static Store s;
    return s;
}
} // namespace

// Linear search; with duplicate names the first one added wins. The pointer leads into the fields
// vector, so adding another field may invalidate it.
const FieldInfo* ComponentType::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* ComponentType::FindMethod(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

// Keeps one entry per name. The lock covers the list alone: the caller fills in the returned entry
// after it is released.
ComponentType& ComponentRegistry::Add(std::string name, const std::type_info& type) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    for (auto& t : s.types)
        if (t->name == name) {
            std::fprintf(stderr, "[error] component type \"%s\" registered twice\n", name.c_str());
            // A second registration gets the existing entry, so the caller still has a valid
            // reference to work on.
            return *t;
        }
    auto t = std::make_unique<ComponentType>();
    t->name = std::move(name);
    t->type = std::type_index(type);
    s.types.push_back(std::move(t));
    // The local pointer was moved from on the line before, so the entry is reached through the
    // list.
    return *s.types.back();
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    for (auto& t : s.types)
        if (t->name == name) return t.get();
    return nullptr;
}

// Matches the exact type: a class derived from a registered one is not found through its base.
const ComponentType* ComponentRegistry::Find(const std::type_info& type) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    for (auto& t : s.types)
        if (t->type == std::type_index(type)) return t.get();
    return nullptr;
}

// Takes no lock itself, since Find locks the same non-recursive mutex.
std::string ComponentRegistry::NameOf(const std::type_info& type) {
    const ComponentType* t = Find(type);
    return t ? t->name : std::string();
}

std::vector<std::string> ComponentRegistry::Names() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> out;
    for (auto& t : s.types) out.push_back(t->name);
    return out;
}

bool FieldCodec<bool>::Read(const Json& j, bool& v, const FieldContext&, std::string& err) {
    if (!j.is_boolean()) {
        err = "expected true or false";
        return false;
    }
    v = j.get<bool>();
    return true;
}

// The library stores non-negative parsed integers as unsigned, so these are compared as unsigned
// before the cast. 18446744073709551615 would otherwise turn into -1 and could pass a range that
// includes it.
std::optional<long long> JsonInteger(const Json& j, long long min, long long max) {
    if (j.is_number_unsigned()) {
        const auto u = j.get<Json::number_unsigned_t>();
        // A negative max excludes every unsigned value, and testing it first keeps the cast of max
        // from wrapping to a huge bound.
        if (max < 0 || u > static_cast<unsigned long long>(max)) return std::nullopt;
        const auto v = static_cast<long long>(u);
        return v < min ? std::nullopt : std::optional<long long>(v);
    }
    if (!j.is_number_integer()) return std::nullopt;
    const auto v = j.get<Json::number_integer_t>();
    if (v < min || v > max) return std::nullopt;
    return v;
}

bool FieldCodec<int>::Read(const Json& j, int& v, const FieldContext&, std::string& err) {
    // Tested apart from the range so the messages differ: 2.5 gives "expected an integer",
    // 3000000000 gives "integer out of range".
    if (!j.is_number_integer()) {
        err = "expected an integer";
        return false;
    }
    const auto x = JsonInteger(j, INT32_MIN, INT32_MAX);
    if (!x) {
        err = "integer out of range";
        return false;
    }
    v = static_cast<int>(*x);
    return true;
}

bool FieldCodec<float>::Read(const Json& j, float& v, const FieldContext&, std::string& err) {
    if (!j.is_number()) {
        err = "expected a number";
        return false;
    }
    v = j.get<float>();
    return true;
}

bool FieldCodec<double>::Read(const Json& j, double& v, const FieldContext&, std::string& err) {
    if (!j.is_number()) {
        err = "expected a number";
        return false;
    }
    v = j.get<double>();
    return true;
}

bool FieldCodec<std::string>::Read(const Json& j, std::string& v, const FieldContext&, std::string& err) {
    if (!j.is_string()) {
        err = "expected a string";
        return false;
    }
    v = j.get<std::string>();
    return true;
}

namespace {
// out must have room for maxCount floats. Elements beyond the array's length keep what the caller
// put there, which is how optional components get defaults. A bad element stops the loop with
// earlier ones already written, so callers pass a scratch array.
bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, std::string& err) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        err = "expected an array of " + std::to_string(minCount) +
              (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers";
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            err = "expected numbers";
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

bool FieldCodec<Vec2>::Read(const Json& j, Vec2& v, const FieldContext&, std::string& err) {
    float f[2];
    if (!ReadFloats(j, f, 2, 2, err)) return false;
    v = {f[0], f[1]};
    return true;
}

bool FieldCodec<Vec3>::Read(const Json& j, Vec3& v, const FieldContext&, std::string& err) {
    // Two numbers are enough: [3, 4] reads as (3, 4, 0).
    float f[3] = {0, 0, 0};
    if (!ReadFloats(j, f, 2, 3, err)) return false;
    v = {f[0], f[1], f[2]};
    return true;
}

bool FieldCodec<Color>::Read(const Json& j, Color& v, const FieldContext&, std::string& err) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float ch[4] = {1, 1, 1, 1};
            // i steps over pairs of digits, offset by one for the '#'. For "#FF8000" it takes the
            // values 0, 2 and 4, giving 255, 128 and 0 over 255; at i = 4, i + 3 reaches the
            // length 7 and the colour is stored with alpha still 1. Nine characters add a fourth
            // pass for alpha.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
                // Leaves the loop for the shared error below, with v untouched.
                if (hi < 0 || lo < 0) break;
                ch[i / 2] = (hi * 16 + lo) / 255.f;
                if (i + 3 >= s.size()) {
                    v = {ch[0], ch[1], ch[2], ch[3]};
                    return true;
                }
            }
        }
        err = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
        return false;
    }
    float f[4] = {1, 1, 1, 1};
    if (!ReadFloats(j, f, 3, 4, err)) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}

} // namespace engine
