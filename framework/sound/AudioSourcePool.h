#pragma once
// Recycles the audio sources the sound manager plays on. 2D sources are components on the
// manager's own object; 3D sources each sit on a child object "3DSound" at their world
// position. A returned source is reset to fixed defaults, disabled, and destroyed once it
// has been idle DELETE_TIME seconds of real time. Idle sources are reused last in, first
// out. Main thread only.

#include "engine/audio/AudioSource.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <optional>
#include <vector>

namespace KWGameUtil {

class AudioSourcePool {
public:
    struct Item {
        Item(engine::AudioSource* source, float time) : audioSource(source), Time(time) {}
        engine::Ref<engine::AudioSource> audioSource;
        /// Real time since start at which the source came back.
        float Time;
    };

    /// A 2D source without a position, a 3D one at `worldPos` with one. Fresh sources keep
    /// the engine's defaults; reused ones come enabled and paused with the reset values.
    static engine::AudioSource* Get(std::optional<engine::Vec3> worldPos = std::nullopt);
    /// Takes a source back (none, destroyed or being destroyed: ignored).
    static void Dispose(const engine::Ref<engine::AudioSource>& audioSource, bool is3D);
    /// Stopped, no clip or group, flags off, play-on-enable on, priority 128, volume and
    /// pitch 1, pan 0, 2D, reverb mix 1, Doppler 1, spread 0, logarithmic 1..500.
    static void ResetAudioSource(engine::AudioSource* audioSource);
    /// Destroys the sources idle for DELETE_TIME or more; the manager calls it every frame.
    static void Update();

    /// Idle sources waiting, oldest first (tests, tools).
    static const std::vector<Item>& Idle2D() { return mItems; }
    static const std::vector<Item>& Idle3D() { return m3DItems; }

private:
    static engine::AudioSource* Get2D();
    static engine::AudioSource* Get3D(engine::Vec3 worldPos);
    static void Dispose2D(engine::AudioSource* audioSource);
    static void Dispose3D(engine::AudioSource* audioSource);
    static void Update2D();
    static void Update3D();
    static void Expire(std::vector<Item>& items, bool is3D);
    static engine::AudioSource* TakeLast(std::vector<Item>& items);

    static constexpr float DELETE_TIME = 30.0f;
    // Of the running engine; empty in a new one.
    static inline const engine::EngineLocal<std::vector<Item>> mItems;
    static inline const engine::EngineLocal<std::vector<Item>> m3DItems;
    static inline const engine::EngineLocal<int> mToDeleteCount{0};
};

} // namespace KWGameUtil
