#pragma once
// A material: a shader (by name) and a colour, read from "<path>.mat" (JSON text):
//   {"shader": "Sprites/Default", "color": "#FFFFFFFF"}
// "color" is optional (white). The shader must be one of the built-in ones (Shader::Find);
// an unknown shader or a malformed file yields no material and one log line naming the file.
//
// Shaders beyond the built-in ones come as "<path>.shader" files (in asset bundles, looked up
// by name), JSON naming the built-in shader they draw as:
//   {"base": "Particles/Additive"}
// The shader's name is its path ("QVGame/Glow" for "QVGame/Glow.shader").

#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Shader {
public:
    /// The built-in shader of that name; nullptr when there is none.
    static std::shared_ptr<const Shader> Find(std::string_view name);
    /// Names of the built-in shaders.
    static const std::vector<std::string>& BuiltInNames();

    const std::string& Name() const { return name_; }
    /// The built-in shader it draws as (its own name for a built-in one).
    const std::string& base() const { return base_.empty() ? name_ : base_; }

    explicit Shader(std::string name, std::string base = {}) : name_(std::move(name)), base_(std::move(base)) {}
    /// Parses a shader file; on failure returns nullptr and sets `error`.
    static std::shared_ptr<Shader> Parse(std::string_view text, std::string name, std::string& error);

private:
    std::string name_;
    std::string base_;
};

struct Material {
    /// Resources path it was loaded from ("" when made in code).
    std::string name;
    std::shared_ptr<const Shader> shader;
    Color color = Color::White();

    /// Parses the JSON form; on failure returns nullptr and sets `error`.
    static std::shared_ptr<Material> Parse(std::string_view text, std::string& error);
};

} // namespace engine
