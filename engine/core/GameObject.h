#pragma once
// A scene object: name, tag, layer, active flag, a transform, and components. Owned by
// the scene; refer to it with Ref<GameObject> across frames.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class Transform;

class GameObject final : public Object {
public:
    /// A new object in the current engine's scene, under `parent` (world placement at the
    /// parent's origin) or as the last root.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    /// The first active object of that name anywhere in the scene (hierarchy order), or nullptr.
    static GameObject* Find(std::string_view name);

    ~GameObject() override;

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        Attach(std::move(c), ComponentHooksOf<T>(), {});
        return raw;
    }
    /// Adds a component by registered type name; nullptr (and a log line) if unknown.
    Component* AddComponent(std::string_view typeName);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t) out.push_back(t);
        return out;
    }
    /// Depth first, this object included.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Objects built while constructing defer Awake/OnEnable until FinishConstruction();
    /// template copies use this so references are wired before anything wakes.
    void BeginConstruction();
    void FinishConstruction();
    bool IsConstructing() const { return constructing_; }

    /// Kept when the scene changes (applies to the root of this object).
    void SetPersistent(bool persistent) { persistent_ = persistent; }
    bool IsPersistent() const { return persistent_; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    GameObject(Scene& scene, std::string name);
    void Attach(std::unique_ptr<Component> c, unsigned hooks, std::string typeName);
    void UpdateActiveInHierarchy(bool parentActive);
    void ForEachInSubtree(const auto& fn);

    Scene* scene_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool constructing_ = false;
    bool persistent_ = false;
    int sceneIndex_ = -1;
};

/// Destroys at the end of the current frame; children go with their parent. Until then the
/// object is still found and referenced, but nothing of it runs (see Component.h).
void Destroy(GameObject* object);
void Destroy(Component* component);
/// Destroys after `seconds` of game time (then at that frame's end).
void Destroy(GameObject* object, float seconds);
inline void Destroy(const Ref<GameObject>& r) { Destroy(r.Get()); }
/// Marks the root of `object` to survive scene changes.
void DontDestroyOnLoad(GameObject* object);

} // namespace engine

#include "engine/core/Transform.h"

namespace engine {

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (auto* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_->children())
        for (T* t : child->gameObject().template GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
        if (auto* c = t->gameObject().template GetComponent<T>()) return c;
    return nullptr;
}

} // namespace engine
