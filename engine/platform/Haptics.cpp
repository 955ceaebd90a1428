/*
 * Limits each accepted vibration, records it in a bounded list and then passes it to the device,
 * if one is set.
 */
#include "engine/platform/Haptics.h"

#include "engine/core/Engine.h"
#include "engine/platform/BrowserVibration.h"
#include "engine/platform/GamepadRumble.h"

#include <algorithm>
#include <cmath>

namespace engine {

Haptics* Haptics::Current() {
    Engine* e = Engine::Current();
    return e ? &e->GetModule<Haptics>() : nullptr;
}

void Haptics::Vibrate(Vibration v) {
    if (v.milliseconds <= 0 || !(v.strength > 0)) return; // also a strength that is no number
    v.milliseconds = std::min(v.milliseconds, MAX_MILLISECONDS);
    v.strength = std::min(v.strength, 1.f);
    // Dropping the front first keeps the list at 256: the 257th request pushes out the first.
    if (noted_.size() >= MAX_NOTED) noted_.erase(noted_.begin());
    noted_.push_back(v);
    if (device_) device_->Vibrate(v);
}

std::vector<Vibration> Haptics::TakeNoted() {
    // The swap leaves noted_ empty, so the next call returns just what came later.
    std::vector<Vibration> out;
    out.swap(noted_);
    return out;
}

std::unique_ptr<HapticsDevice> PlatformHapticsDevice() {
#ifdef __EMSCRIPTEN__
    return std::make_unique<BrowserVibration>();
#else
    return std::make_unique<GamepadRumble>();
#endif
}

} // namespace engine
