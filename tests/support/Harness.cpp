/*
 * Builds an engine on a manual clock and drives it one frame at a time, so tests decide how time
 * passes. The pointer and key calls only queue input; a stepping call has to follow before the
 * game sees it.
 */
#include "support/Harness.h"

#include "engine/platform/DeviceScreen.h"

namespace facefall::test {

Harness::Harness(HarnessOptions o) {
    engine::EngineConfig c;
    auto clock = std::make_unique<engine::ManualClock>();
    // Taken before the move, since the config and then the engine own the clock.
    clock_ = clock.get();
    c.clock = std::move(clock);
    c.fixedFrameDelta = o.frameDelta;
    c.seed = o.seed;
    c.screenWidth = o.width;
    c.screenHeight = o.height;
    c.screenDpi = engine::HEADLESS_DPI;
    c.screenSafeArea = engine::DeviceSafeArea(o.width, o.height);
    engine_ = std::make_unique<engine::Engine>(std::move(c));
}

Harness::~Harness() = default;

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->RunFrame();
}

// The small tolerance absorbs rounding: one second at 1/60 s stays 60 frames even if the sum ends
// just below 1.
void Harness::RunFor(double seconds) {
    double passed = 0;
    do {
        engine_->RunFrame();
        passed += engine_->frameTimeHeld() ? engine_->realDeltaTime() : engine_->deltaTime();
    } while (passed + 1e-9 < seconds);
}

void Harness::RunUntil(double t) {
    while (engine_->gameTime() + 1e-9 < t) engine_->RunFrame();
}

bool Harness::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        engine_->RunFrame();
    }
    // Checks once more, so a condition met by the last allowed frame counts.
    return pred();
}

void Harness::Key(engine::Key key, bool down) { engine_->input().Queue(engine::KeyEvent{key, down}); }
void Harness::Down(float x, float y, int id) { engine_->input().Queue({id, engine::PointerAction::Down, {x, y}}); }
void Harness::Move(float x, float y, int id) { engine_->input().Queue({id, engine::PointerAction::Move, {x, y}}); }
void Harness::Up(float x, float y, int id) { engine_->input().Queue({id, engine::PointerAction::Up, {x, y}}); }

void Harness::Tap(float x, float y, int id) {
    Down(x, y, id);
    Step();
    Up(x, y, id);
    Step();
}

} // namespace facefall::test
