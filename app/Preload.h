#pragma once
// What play first uses inside frames, decoded ahead on the engine's background worker.

namespace engine {
class Engine;
}

/// Faces of these levels are preloaded (90 to 314 px, 1.6 MB together: every game reaches
/// them); the larger ones, 11 MB together, load when a merge first makes them.
inline constexpr int PRELOADED_FACE_LEVELS = 10;

/// Posts one job to the engine's background worker that puts every sound of "Sounds" and the
/// faces of levels 1 to PRELOADED_FACE_LEVELS into the resources store, so that the first
/// merge, combo or drop sound and the first piece of each of those levels are not decoded
/// inside a frame. Called after the first frame, so start-up does not wait for it.
void PreloadForPlay(engine::Engine& engine);
