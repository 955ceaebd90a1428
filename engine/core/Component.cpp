/*
 * Implements the parts of a component that need its object, scene or engine, mostly by passing
 * requests on to them. gameObject_ is null until the component is attached, and these methods use
 * it unchecked, so they need an attached component.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace engine {

int detail::ComponentTypeIndex(const std::type_info& type) {
    static std::mutex mutex;
    static std::unordered_map<std::type_index, int> indexes;
    std::lock_guard lock(mutex);
    // The size is read before the insertion, so the first type gets 0 and the next 1; a known type
    // keeps its number.
    auto [it, added] = indexes.try_emplace(type, int(indexes.size()));
    // Numbers from 512 up would fall outside the castMemo arrays; -1 sends ComponentCast to a
    // plain dynamic_cast.
    return it->second < CAST_MEMO_TYPES ? it->second : -1;
}

Component::Component() : Object("") {}
Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // enabled_ is not written here; the scene is handed the change.
    gameObject_->scene().SetComponentEnabled(this, enabled);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy() && !IsDestroyQueued();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (IsDestroyQueued()) {
        Log::Error("routine not started: its host object \"" + gameObject_->Name() + "\" is destroyed", this);
        return {};
    }
    if (!gameObject_->activeInHierarchy()) {
        Log::Error("routine not started: its host object \"" + gameObject_->Name() + "\" is inactive", this);
        return {};
    }
    return gameObject_->scene().engine().routines().Start(*this, std::move(routine));
}

void Component::StopAllRoutines() { gameObject_->scene().engine().routines().StopAllOf(this); }

} // namespace engine
