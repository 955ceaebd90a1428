#pragma once
// Small helpers the play controller's source files share.

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/playfield/GameManager.h"

namespace playfield {

/// The component T on the object at `path` under `root`, or nullptr.
template <class T>
T* ComponentAt(engine::Transform* root, const char* path) {
    if (!root) return nullptr;
    engine::Transform* t = root->Find(path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

/// Every delayed and repeated action of the play field runs on GameManager.
inline void Host(engine::Routine r) { GameManager::Instance().StartRoutine(std::move(r)); }

} // namespace playfield
