#pragma once
// Object templates: a stored hierarchy of objects with their components and field values,
// read from JSON (format in engine/assets/TemplateFormat.md) and copied into the scene.
//
//   auto t = Resources::Load<ObjectTemplate>("Prefabs/View/GameView/Emoji");
//   Ref<GameObject> piece = Instantiate(*t, &container->transform());
//
// Reading checks the structure, the component types and field names; a copy checks the
// values and references as it sets them. Either way a fault gives one error line naming
// the file and the problem and yields nothing: no half-built copy stays in the scene.

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ObjectTemplate;

/// One object of a template, with its children.
struct TemplateNode {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    bool active = true;
    int layer = 0;
    Vec3 position{};
    float rotation = 0;
    Vec3 scale{1, 1, 1};
    bool hasRect = false;
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{}, sizeDelta{100, 100};

    struct ComponentSpec {
        const ComponentType* type = nullptr;
        bool enabled = true;
        std::vector<std::pair<const FieldInfo*, Json>> fields;
    };
    std::vector<ComponentSpec> components;
    std::vector<TemplateNode> children;

    /// Set for a nested template copy ("template": path); this node's own keys override the
    /// nested root's name, tag, active flag, layer and placement where given, and its
    /// components are added after the nested root's.
    std::shared_ptr<const ObjectTemplate> nested;
    std::string nestedPath;
    // Which keys the node gave (overrides for nested copies).
    bool hasName = false, hasTag = false, hasActive = false, hasLayer = false, hasTransform = false;
};

class ObjectTemplate {
public:
    /// Deepest object nesting and the largest file a template may have.
    static constexpr int MAX_DEPTH = 64;
    static constexpr size_t MAX_BYTES = 4u << 20;

    /// Parses a template from JSON text; `source` names the file in messages. On failure
    /// returns nullptr and sets `error` (the message the loader logs).
    static std::shared_ptr<ObjectTemplate> Parse(std::string_view text, const std::string& source, std::string& error);

    const std::string& Source() const { return source_; }
    const TemplateNode& Root() const { return root_; }
    /// The root object's name.
    const std::string& Name() const { return root_.name; }

private:
    friend struct TemplateReader;
    std::string source_;
    TemplateNode root_;
};

/// Copies a template under `parent` (a root when null), keeping the template's local
/// placement (or, with worldPositionStays, treating it as the world placement). The copy is
/// the parent's last child; its components wake together once it is whole (Awake, OnEnable),
/// and start in the next frame. None, with one log line, when a value or reference is bad.
Ref<GameObject> Instantiate(const ObjectTemplate& original, Transform* parent = nullptr,
                            bool worldPositionStays = false);
inline Ref<GameObject> Instantiate(const std::shared_ptr<ObjectTemplate>& original, Transform* parent = nullptr,
                                   bool worldPositionStays = false) {
    if (!original) return {};
    return Instantiate(*original, parent, worldPositionStays);
}

} // namespace engine
