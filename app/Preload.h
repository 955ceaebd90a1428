#pragma once
// What the first frame and then play use, decoded ahead on other threads.

#include <string>
#include <thread>
#include <vector>

namespace engine {
class Engine;
}

/// While a window opens (SDL's video and OpenGL start-up take about a tenth of a second on
/// the main thread, before the engine and its background worker exist), a thread of its own
/// puts what the first frame spends longest decoding into the resources store: the game
/// screen's pictures (Images/Game, the 1080 × 1920 background among them, and every picture
/// the game screen's and a piece's templates name) and the background music, which is
/// streamed, so only its file's header is read here.
/// The thread is joined when this goes. No thread in builds without threads (the web's).
/// `outputScale` is the window's size over the framebuffer's: a window showing pictures at
/// half their size or less keeps only the half-size copies of the large ones
/// (engine::SetPictureOutputScale).
class StartupPreload {
public:
    explicit StartupPreload(float outputScale);
    ~StartupPreload();
    StartupPreload(const StartupPreload&) = delete;
    StartupPreload& operator=(const StartupPreload&) = delete;

private:
    std::thread thread_;
};

/// The pictures the first screen's templates (the game screen's and a piece's) name, read
/// from their files: the first frame draws them.
std::vector<std::string> FirstScreenPictures();

/// Faces of these levels are preloaded (90 to 314 px, 1.6 MB together: every game reaches
/// them); the larger ones, 11 MB together, load when a merge first makes them.
inline constexpr int PRELOADED_FACE_LEVELS = 10;

/// Posts one job to the engine's background worker that puts every sound of "Sounds" and the
/// faces of levels 1 to PRELOADED_FACE_LEVELS into the resources store, so that the first
/// merge, combo or drop sound and the first piece of each of those levels are not decoded
/// inside a frame. Called after the first frame, so start-up does not wait for it.
void PreloadForPlay(engine::Engine& engine);
