/*
 * Turns JSON text into materials and shaders and makes both loadable as resources. Each parser
 * runs the shared key check first, then checks its own fields and stops at the first problem,
 * which it describes in `error`. The loaders registered at the end pass a file's bytes to the
 * matching parser and log a failure with the file's name. Both parsers resolve names in one fixed
 * table of built-in shaders.
 */
#include "engine/render/Material.h"

#include "engine/assets/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>

namespace engine {

const std::vector<std::string>& Shader::BuiltInNames() {
    static const std::vector<std::string> names = {"Sprites/Default", "UI/Default", "Unlit/Color", "Unlit/Transparent",
                                                   "Particles/Additive"};
    return names;
}

// The table is made on the first call and shared afterwards, so equal names give the same object.
// Shaders parsed from files are not added to it.
std::shared_ptr<const Shader> Shader::Find(std::string_view name) {
    static const std::vector<std::shared_ptr<const Shader>> shaders = [] {
        std::vector<std::shared_ptr<const Shader>> out;
        for (const std::string& n : BuiltInNames()) out.push_back(std::make_shared<const Shader>(n));
        return out;
    }();
    for (const auto& s : shaders)
        if (s->Name() == name) return s;
    return nullptr;
}

namespace {
/// Parses a JSON object whose keys must all be among `keys`; false with `error` set otherwise.
bool ParseObject(std::string_view text, std::initializer_list<std::string_view> keys, Json& j, std::string& error) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check catches.
    j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // A misspelt key such as "colour" is refused here, where it would otherwise leave the default
    // in place without a word.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) {
            error = "unknown key \"" + it.key() + "\"";
            return false;
        }
    }
    return true;
}
} // namespace

std::shared_ptr<Shader> Shader::Parse(std::string_view text, std::string name, std::string& error) {
    Json j;
    if (!ParseObject(text, {"base"}, j, error)) return nullptr;
    auto base = j.find("base");
    if (base == j.end() || !base->is_string()) {
        error = "\"base\": expected the name of a built-in shader";
        return nullptr;
    }
    // Only built-in names pass, so a shader file cannot name another shader file as its base and
    // base() never has a chain to follow.
    if (!Find(base->get<std::string>())) {
        error = "\"base\": no built-in shader \"" + base->get<std::string>() + "\"";
        return nullptr;
    }
    return std::make_shared<Shader>(std::move(name), base->get<std::string>());
}

std::shared_ptr<Material> Material::Parse(std::string_view text, std::string& error) {
    Json j;
    if (!ParseObject(text, {"shader", "color"}, j, error)) return nullptr;
    auto shaderIt = j.find("shader");
    if (shaderIt == j.end() || !shaderIt->is_string()) {
        error = "\"shader\": expected a shader name";
        return nullptr;
    }
    auto material = std::make_shared<Material>();
    material->shader = Shader::Find(shaderIt->get<std::string>());
    if (!material->shader) {
        error = "\"shader\": no built-in shader \"" + shaderIt->get<std::string>() + "\"";
        return nullptr;
    }
    // A colour that is present but unreadable fails the whole material; white is only for a
    // missing key.
    if (auto colorIt = j.find("color"); colorIt != j.end()) {
        std::string inner;
        if (!FieldCodec<Color>::Read(*colorIt, material->color, FieldContext{}, inner)) {
            error = "\"color\": " + inner;
            return nullptr;
        }
    }
    return material;
}

namespace {
const bool registered = [] {
    Resources::RegisterLoader<Material>({".mat"}, [](const AssetSource& s) -> std::shared_ptr<Material> {
        std::string error;
        auto m =
            Material::Parse(std::string_view(reinterpret_cast<const char*>(s.bytes.data()), s.bytes.size()), error);
        if (!m) {
            Log::Error("material \"" + s.file + "\": " + error);
            return nullptr;
        }
        // The parser sees only text, so the path is filled in here; a shader gets its own through
        // the constructor.
        m->name = s.path;
        return m;
    });
    Resources::RegisterLoader<Shader>({".shader"}, [](const AssetSource& s) -> std::shared_ptr<Shader> {
        std::string error;
        auto shader = Shader::Parse(std::string_view(reinterpret_cast<const char*>(s.bytes.data()), s.bytes.size()),
                                    s.path, error);
        if (!shader) Log::Error("shader \"" + s.file + "\": " + error);
        return shader;
    });
    return true;
}();
} // namespace

} // namespace engine
