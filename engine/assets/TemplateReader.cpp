/*
 * Turns JSON text into TemplateNode trees. ParseJson bounds the size and bracket nesting before
 * the real parser runs; ReadNode then checks and fills one object, calling itself for children and
 * going through Resources for nested templates. Reading is strict: an unknown key, component type
 * or field fails the whole read. The helpers report a bare problem, and ReadNode puts the object's
 * path in front of it. ObjectTemplate::Parse runs these steps and keeps the per-thread stack of
 * sources that ReadNode consults to catch a template including itself.
 */
#include "engine/assets/TemplateReader.h"

#include "engine/assets/Resources.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

/// Templates being read on this thread, innermost last: a nested template that is already
/// among them would include itself.
thread_local std::vector<std::string> tReading;

// Writes as many floats as the array holds, so `out` needs room for `maxCount`; elements past the
// array's end keep what the caller put there.
bool ReadVec(const Json& j, const char* key, size_t minCount, size_t maxCount, float* out, std::string& error) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount ||
        !std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); })) {
        error = std::string("\"") + key + "\" must be an array of " + std::to_string(minCount) +
                (minCount == maxCount ? "" : " or " + std::to_string(maxCount)) + " numbers";
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        out[i] = j[i].get<float>();
        // JSON numbers are read as doubles, so 1e39 parses fine but becomes infinity as a float.
        if (!std::isfinite(out[i])) {
            error = std::string("\"") + key + "\" holds a number too large for a float";
            return false;
        }
    }
    return true;
}

// A missing key counts as success and leaves `v` alone, so the node's own default stands. Reading
// into `f` first keeps `v` unchanged on failure as well.
bool ReadVec2(const Json& obj, const char* key, Vec2& v, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    float f[2];
    if (!ReadVec(*it, key, 2, 2, f, error)) return false;
    v = {f[0], f[1]};
    return true;
}

// `defaultZ` applies only when the array has two numbers; a missing key leaves all of `v` as it
// was.
bool ReadVec3(const Json& obj, const char* key, Vec3& v, float defaultZ, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    float f[3] = {0, 0, defaultZ};
    if (!ReadVec(*it, key, 2, 3, f, error)) return false;
    v = {f[0], f[1], f[2]};
    return true;
}

// Makes a misspelt key an error instead of a setting that is silently ignored. `obj` must already
// be known to be an object, because key() throws on iterators of other JSON types.
bool OnlyKeys(const Json& obj, std::initializer_list<const char*> keys, const char* what, std::string& error) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; })) {
            error = std::string("unknown key \"") + it.key() + "\" in " + what;
            return false;
        }
    }
    return true;
}

bool ReadTransform(const Json& j, TemplateNode& n, std::string& error) {
    if (!j.is_object()) {
        error = "\"transform\" must be an object";
        return false;
    }
    if (!OnlyKeys(j, {"position", "rotation", "scale"}, "\"transform\"", error)) return false;
    // The z defaults differ on purpose: "position" [3, 4] becomes (3, 4, 0), while "scale" [2, 2]
    // becomes (2, 2, 1) and does not flatten the object.
    if (!ReadVec3(j, "position", n.position, 0, error) || !ReadVec3(j, "scale", n.scale, 1, error)) return false;
    if (auto it = j.find("rotation"); it != j.end()) {
        if (!it->is_number() || !std::isfinite(it->get<float>())) {
            error = "\"rotation\" must be a number of degrees";
            return false;
        }
        n.rotation = it->get<float>();
    }
    return true;
}

bool ReadRect(const Json& j, TemplateNode& n, std::string& error) {
    if (!j.is_object()) {
        error = "\"rect\" must be an object";
        return false;
    }
    if (!OnlyKeys(j, {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"}, "\"rect\"", error))
        return false;
    // Set by the key's presence alone, so an empty "rect" {} still marks the node as having one,
    // with default values.
    n.hasRect = true;
    return ReadVec2(j, "anchorMin", n.anchorMin, error) && ReadVec2(j, "anchorMax", n.anchorMax, error) &&
           ReadVec2(j, "pivot", n.pivot, error) && ReadVec2(j, "anchoredPosition", n.anchoredPosition, error) &&
           ReadVec2(j, "sizeDelta", n.sizeDelta, error);
}

bool ReadComponent(const Json& j, TemplateNode::ComponentSpec& desc, std::string& error) {
    if (!j.is_object()) {
        error = "each entry of \"components\" must be an object";
        return false;
    }
    if (!OnlyKeys(j, {"type", "enabled", "fields"}, "a component", error)) return false;
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) {
        error = "a component without a \"type\" name";
        return false;
    }
    const std::string name = type->get<std::string>();
    // Tested before the registry lookup, so the message points to the right keys whether or not a
    // type of that name is registered.
    if (name == "Transform") {
        error = "component \"Transform\": the transform is given by \"transform\" and \"rect\"";
        return false;
    }
    desc.type = ComponentRegistry::Find(name);
    if (!desc.type) {
        error = "unknown component type \"" + name + "\"";
        return false;
    }
    if (auto e = j.find("enabled"); e != j.end()) {
        if (!e->is_boolean()) {
            error = "component \"" + name + "\": \"enabled\" must be true or false";
            return false;
        }
        desc.enabled = e->get<bool>();
    }
    if (auto f = j.find("fields"); f != j.end()) {
        if (!f->is_object()) {
            error = "component \"" + name + "\": \"fields\" must be an object";
            return false;
        }
        for (auto it = f->begin(); it != f->end(); ++it) {
            // Only the field's name is checked here; its value is handed on as it stands, without
            // a check against the field's type.
            const FieldInfo* field = desc.type->FindField(it.key());
            if (!field) {
                error = "component \"" + name + "\" has no field \"" + it.key() + "\"";
                return false;
            }
            desc.fields.emplace_back(field, *it);
        }
    }
    return true;
}

} // namespace

bool TemplateReader::ParseJson(std::string_view text, size_t maxBytes, Json& out, std::string& error) {
    if (text.size() > maxBytes) {
        error = "file of " + std::to_string(text.size()) + " bytes is over the limit of " + std::to_string(maxBytes);
        return false;
    }
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        error = "the file is empty";
        return false;
    }
    // Bound the nesting before the parser sees it, so no input can exhaust the stack.
    const int maxBrackets = ObjectTemplate::MAX_DEPTH * 4 + 32;
    // Brackets inside strings must not count, so the scan follows quotes and escapes: in "a\"["
    // the escaped quote does not end the string and the bracket is skipped. Balance is left to the
    // parser.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // A level of children costs two brackets, the object and the array around it, so
            // ordinary object nesting reaches ReadNode's own limit, with its clearer message,
            // before this one.
            if (++depth > maxBrackets) {
                error = "nested deeper than " + std::to_string(maxBrackets) + " levels";
                return false;
            }
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    try {
        out = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // nlohmann's messages carry the byte position; keep only that part.
        std::string what = e.what();
        // Cuts the library's bracketed exception id in front of these words; a message without
        // them is kept whole.
        if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
        error = "not valid JSON (" + what + ")";
        return false;
    }
    return true;
}

// Keys are looked up by name, so their order in the file does not matter. The has... flags record
// which ones were given, which tells an explicit value from a default. On failure `n` may be half
// filled and must be dropped.
bool TemplateReader::ReadNode(const Json& j, TemplateNode& n, int depth, const std::string& objectPath,
                              std::string& error) {
    // With the path "Canvas/Button" a message starts: object "Canvas/Button": ... An empty path
    // means the root.
    auto fail = [&](const std::string& problem) {
        error = (objectPath.empty() ? std::string("root object") : "object \"" + objectPath + "\"") + ": " + problem;
        return false;
    };
    if (depth > ObjectTemplate::MAX_DEPTH)
        return fail("objects nested deeper than " + std::to_string(ObjectTemplate::MAX_DEPTH) + " levels");
    if (!j.is_object()) return fail("an object must be a JSON object");
    std::string problem;
    // "comment" is accepted but never read, so a file can carry notes.
    if (!OnlyKeys(
            j, {"name", "tag", "active", "layer", "transform", "rect", "components", "children", "template", "comment"},
            "an object", problem))
        return fail(problem);

    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) return fail("\"name\" must be a string");
        n.name = it->get<std::string>();
        n.hasName = true;
    }
    const std::string& path = objectPath;
    if (auto it = j.find("tag"); it != j.end()) {
        if (!it->is_string()) return fail("\"tag\" must be a string");
        n.tag = it->get<std::string>();
        n.hasTag = true;
    }
    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean()) return fail("\"active\" must be true or false");
        n.active = it->get<bool>();
        n.hasActive = true;
    }
    if (auto it = j.find("layer"); it != j.end()) {
        const auto layer = JsonInteger(*it, 0, 31);
        // Tests whether there is a result, not its value, so layer 0 is accepted.
        if (!layer) return fail("\"layer\" must be an integer from 0 to 31");
        n.layer = int(*layer);
        n.hasLayer = true;
    }
    if (auto it = j.find("transform"); it != j.end()) {
        if (!ReadTransform(*it, n, problem)) return fail(problem);
        n.hasTransform = true;
    }
    if (auto it = j.find("rect"); it != j.end()) {
        if (!ReadRect(*it, n, problem)) return fail(problem);
        // Either key sets hasTransform; hasRect is what tells a rect apart. An object may give
        // both.
        n.hasTransform = true;
    }
    if (auto it = j.find("template"); it != j.end()) {
        if (!it->is_string()) return fail("\"template\" must be a resources path");
        n.nestedPath = it->get<std::string>();
        // Sources may carry an extension that the path lacks: "UI/Button" matches "UI/Button.json"
        // through the '.' test, but not "UI/ButtonBig.json". This has to run before the load
        // below, which could otherwise start reading the same file again.
        if (std::any_of(tReading.begin(), tReading.end(), [&](const std::string& r) {
                return r == n.nestedPath || (r.starts_with(n.nestedPath) && r[n.nestedPath.size()] == '.');
            }))
            return fail("template \"" + n.nestedPath + "\" includes itself");
        n.nested = Resources::Load<ObjectTemplate>(n.nestedPath);
        if (!n.nested) return fail("nested template \"" + n.nestedPath + "\" could not be loaded");
        // Borrows the nested template's name but leaves hasName false, so the name still counts as
        // not given.
        if (!n.hasName) n.name = n.nested->Name();
    }
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) return fail("\"components\" must be an array");
        for (const Json& c : *it) {
            TemplateNode::ComponentSpec desc;
            if (!ReadComponent(c, desc, problem)) return fail(problem);
            n.components.push_back(std::move(desc));
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) return fail("\"children\" must be an array");
        n.children.reserve(it->size());
        for (const Json& c : *it) {
            TemplateNode child;
            std::string childName = "GameObject";
            // The name is looked up ahead of ReadNode so that errors inside the child can name it;
            // a child without one under "Canvas" is reported as "Canvas/GameObject". The root's
            // own name is not part of the path.
            if (c.is_object())
                if (auto nm = c.find("name"); nm != c.end() && nm->is_string()) childName = nm->get<std::string>();
            // Returns without fail(), since the inner call has already put the child's path into
            // `error`; a second prefix would name the parent too.
            if (!ReadNode(c, child, depth + 1, path.empty() ? childName : path + "/" + childName, error)) return false;
            n.children.push_back(std::move(child));
        }
    }
    return true;
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::Parse(std::string_view text, const std::string& source,
                                                      std::string& error) {
    Json j;
    if (!TemplateReader::ParseJson(text, MAX_BYTES, j, error)) return nullptr;
    auto t = std::make_shared<ObjectTemplate>();
    TemplateReader::SetSource(*t, source);
    // The source must be on the stack while ReadNode runs, as that is when nested templates load,
    // and must come off on success and failure alike, or later reads on this thread would see a
    // false self-inclusion.
    tReading.push_back(source);
    bool ok = TemplateReader::ReadNode(j, TemplateReader::MutableRoot(*t), 0, "", error);
    tReading.pop_back();
    // ReadNode writes straight into the template's root, so a failed read leaves it half filled;
    // returning nullptr drops it.
    return ok ? t : nullptr;
}

} // namespace engine
