/*
 * Hands over the wish to watch by a flag that reading clears, and the answer by a growing count.
 */
#include "game/BestGameWatch.h"

#include "engine/core/Engine.h"

BestGameWatch& BestGameWatch::Running() { return engine::Engine::Current()->GetModule<BestGameWatch>(); }

bool BestGameWatch::TakeAsked() {
    const bool asked = asked_;
    asked_ = false;
    return asked;
}

void BestGameWatch::Refuse(const std::string& term) {
    refusal_ = term;
    ++refusals_;
}
