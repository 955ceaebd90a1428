/*
 * Builds one looping sequence in Start, and OnDestroy kills it through the stored handle.
 */
#include "framework/animation/ButtonRotateAni.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

FACEFALL_COMPONENT(ButtonRotateAni) {}

void ButtonRotateAni::Start() {
    using engine::Tweens;
    _sequence = Tweens::NewSequence();
    // The loop is 0.5 + 1 + 1 = 2.5 s long; the start delay comes before it and is not repeated.
    _sequence.SetDelay(START_DELAY_SECONDS)
        .Append(Tweens::Rotate(transform(), TURN_DEGREES, TURN_SECONDS))
        .Append(Tweens::Rotate(transform(), 0, SPRING_BACK_SECONDS).SetEase(engine::Ease::OutElastic))
        .AppendInterval(REST_SECONDS)
        .SetLoops(-1, engine::LoopType::Restart);
}

void ButtonRotateAni::OnDestroy() { _sequence.Kill(false); }
