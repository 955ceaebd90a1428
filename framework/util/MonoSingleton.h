#pragma once
// A component reached through one instance per type: found in the scene, or created on
// an object named after the type (marked to survive scene changes) when there is none.
// Main thread only. A destroyed instance is looked up or created again on next access.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <string>
#include <typeinfo>

namespace KWGameUtil {

/// Simple name of a type, without namespace ("GameManager").
std::string SimpleTypeName(const std::type_info& type);

template <class T>
class MonoSingleton : public engine::Component {
public:
    static T& Instance() {
        if (instance) return *instance.Get();
        engine::Scene& scene = engine::Engine::Current()->scene();
        auto found = scene.FindObjectsOfType<T>();
        instance = found.empty() ? nullptr : found.front();
        if (found.size() > 1) return *instance.Get();
        if (!instance) {
            const std::string name = SimpleTypeName(typeid(T));
            engine::GameObject* obj = scene.Find(name);
            if (!obj) obj = engine::GameObject::Create(name);
            instance = obj->AddComponent<T>();
            engine::DontDestroyOnLoad(obj);
        }
        return *instance.Get();
    }

    void OnApplicationQuit() override { _onApplicationQuit = true; }

protected:
    static inline engine::Ref<T> instance;
    static inline bool _onApplicationQuit = false;
};

} // namespace KWGameUtil
