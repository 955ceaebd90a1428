/*
 * Sends the start-up event to whichever recorder is set at that moment, once per instance, and
 * keeps that recorder non-null.
 */
#include "game/Analytics.h"

#include "engine/core/Engine.h"

Analytics& Analytics::Of(engine::Engine& engine) { return engine.GetModule<Analytics>(); }

void Analytics::Initialise() {
    if (initialised_) return;
    initialised_ = true;
    recorder_->Record(INIT_EVENT);
}

void Analytics::SetRecorder(std::unique_ptr<AnalyticsRecorder> recorder) {
    recorder_ = recorder ? std::move(recorder) : std::make_unique<LocalAnalyticsRecorder>();
}
