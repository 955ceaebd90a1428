#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

Component::Component() : Object("") {}
Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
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
