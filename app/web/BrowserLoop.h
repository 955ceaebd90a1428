#pragma once
// The game in a web browser: the page's animation loop runs the frames
// (emscripten_set_main_loop), each one the same engine frame as in the desktop window.
// What the page reads of the game (web/index.html):
//   facefall_state()        the state JSON of the automation interface, as a string
//   facefall_find(name)     {"x", "y"}: framebuffer pixels of the centre of the topmost
//                           active object of that name (as the scripts' click finds it), or null
//   facefall_set_unseen(unseen)  the page was hidden, frozen or left (1) or is seen again (0):
//                           Engine::SetUnseen, so the game stops, its sound holds and the
//                           pause hooks write what they keep, before the page goes
//   facefall_frame_times(restart)  the engine's frame times (app/FrameTimes.h); with
//                           restart nonzero, the next summary starts from this frame
//   facefall_screen()       {"width", "height", "safeArea": {"x", "y", "width", "height"}}:
//                           the framebuffer and its safe area (origin bottom-left), in pixels
//   facefall_svg_before_first_frame()  how many SVG pictures were rasterised up to the end
//                           of the first frame (none: the build made PNGs of them all)
//   facefall_late_assets_arrived() the files fetched after the first frame are written
//                           (app/web/LateAssets.h)
// and Module.onFirstFrame() is called once the first frame is drawn.

#include "engine/platform/DeviceScreen.h"

#include <string>

class AutoplayRun;
struct AppOptions;

namespace engine {
class Engine;
class Window;
} // namespace engine

/// With Module.fillPage set by the page, the framebuffer for the page's canvas as it is laid
/// out now (engine::FramebufferForWindow of its CSS size): a phone's page is filled without
/// bands. Without it, the design's 1080 × 1920.
engine::FramebufferSize PageFramebuffer();

/// Hands the frames of `engine` in `window` to the browser, with the bot (when not null)
/// acting before each frame until its games are played. Does not return: the caller's stack,
/// which holds all three, stays as it is while the page runs.
[[noreturn]] void RunBrowserFrames(engine::Engine& engine, engine::Window& window, AutoplayRun* bot,
                                   const AppOptions& options, std::string version);
