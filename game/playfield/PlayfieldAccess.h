#pragma once
// Small helpers the play controller's source files share.

#include "engine/core/Component.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

#include <utility>

namespace playfield {

/// The component T on the object at `path` under `root`, or nullptr.
template <class T>
T* ComponentAt(engine::Transform* root, const char* path) {
    if (!root) return nullptr;
    engine::Transform* t = root->Find(path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

/// The component the play field's delayed and repeated actions run on, the running engine's:
/// GameManager, which hands itself over when it wakes.
inline const engine::EngineLocal<engine::Ref<engine::Component>> routineHost;

/// Every delayed and repeated action of the play field runs on GameManager.
inline void Host(engine::Routine r) {
    engine::Component* host = routineHost->Get();
    if (!host) {
        engine::Log::Error("play field: no GameManager to run a delayed action on");
        return;
    }
    host->StartRoutine(std::move(r));
}

} // namespace playfield
