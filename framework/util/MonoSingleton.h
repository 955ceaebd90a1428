#pragma once
// A component reached through one instance per type: found in the scene, or created on
// an object named after the type (marked to survive scene changes) when there is none.
// Main thread only. A destroyed instance is looked up or created again on next access; the
// cached instance lives with the running engine, so a new engine looks it up afresh.

#include "engine/core/Engine.h"
#include "engine/core/EngineLocal.h"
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
        engine::Ref<T>& cached = instance.get();
        if (cached) return *cached.Get();
        engine::Scene& scene = engine::Engine::Current()->scene();
        auto found = scene.FindObjectsOfType<T>();
        cached = found.empty() ? nullptr : found.front();
        if (found.size() > 1) return *cached.Get();
        if (!cached) {
            const std::string name = SimpleTypeName(typeid(T));
            engine::GameObject* obj = scene.Find(name);
            if (!obj) obj = engine::GameObject::Create(name);
            cached = obj->AddComponent<T>();
            engine::DontDestroyOnLoad(obj);
        }
        return *cached.Get();
    }

    void OnApplicationQuit() override { _onApplicationQuit = true; }

protected:
    /// The cached instance of the running engine.
    static inline const engine::EngineLocal<engine::Ref<T>> instance;
    /// Set when the application quits; nothing reads it.
    static inline const engine::EngineLocal<bool> _onApplicationQuit{false};
};

} // namespace KWGameUtil
