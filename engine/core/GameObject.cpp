/*
 * Builds scene objects and hands their components, activation and destruction to the Scene that
 * owns them. Both ways of adding a component meet in Attach, which fills in the component, stores
 * it and then tells the scene. Copies built under BeginConstruction are woken as a whole by
 * FinishConstruction.
 */
#include "engine/core/GameObject.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <cassert>

namespace engine {

// The transform is set up by hand and not through Attach, so the scene gets no OnComponentAttached
// for it, and it counts as awoken and started from the outset. It is the first entry in
// components_, and transform_ points to it without owning it.
GameObject::GameObject(Scene& scene, std::string name) : Object(std::move(name)), scene_(&scene) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    t->typeName_ = "Transform";
    t->typeIndex_ = detail::ComponentTypeIndex(typeid(Transform));
    t->awoken_ = true;
    t->started_ = true;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine* e = Engine::Current();
    // Creating needs a current engine, whereas Find answers nullptr without one.
    assert(e && "no engine");
    return e->scene().CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view name) {
    Engine* e = Engine::Current();
    return e ? e->scene().Find(name) : nullptr;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    scene_->SetActiveState(this, active);
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (!type) {
        Log::Error("unknown component type \"" + std::string(typeName) + "\"", this);
        return nullptr;
    }
    auto c = type->create();
    Component* raw = c.get();
    Attach(std::move(c), type->hooks, type->name);
    return raw;
}

// Every field is set and the component stored before the scene hears of it, because the scene
// receives only the raw pointer. The template AddComponent passes no type name, so the name is
// then looked up from the dynamic type.
void GameObject::Attach(std::unique_ptr<Component> c, unsigned hooks, std::string typeName) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->hooks_ = hooks;
    raw->SetName(Name());
    raw->typeIndex_ = detail::ComponentTypeIndex(typeid(*raw));
    if (typeName.empty()) typeName = ComponentRegistry::NameOf(typeid(*raw));
    raw->typeName_ = std::move(typeName);
    components_.push_back(std::move(c));
    scene_->OnComponentAttached(raw);
}

void GameObject::BeginConstruction() { constructing_ = true; }

void GameObject::FinishConstruction() {
    // Clear the flag on the whole subtree first so every component sees a finished copy.
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->constructing_ = false;
        for (Transform* c : o->transform().children()) stack.push_back(&c->gameObject());
    }
    // Waking comes once, from the top, after the loop has cleared the flag on all descendants.
    scene_->WakeSubtree(this);
}

void Destroy(GameObject* object) {
    if (object) object->scene().Destroy(object);
}

void Destroy(Component* component) {
    if (component) component->gameObject().scene().Destroy(component);
}

void Destroy(GameObject* object, float seconds) {
    if (!object) return;
    if (seconds <= 0)
        object->scene().Destroy(object);
    else
        object->scene().DestroyAfter(object, seconds);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The flag lands on whichever object is the root now; a later change of parent does not move
    // it.
    object->transform().root()->gameObject().SetPersistent(true);
}

} // namespace engine
