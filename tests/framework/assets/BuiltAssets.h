#pragma once
// The engine harness over the built asset folder, whose StreamingAssets hold the bundles
// the build packs (shader, common, qvgame1/2, qvgamescene1/2). The log is captured.

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Resources.h"
#include "engine/core/BackgroundWorker.h"
#include "support/Harness.h"
#include "support/LogCapture.h"

#include <functional>
#include <string>

namespace facefall::test {

class BuiltAssets {
public:
    static constexpr const char* ROOT = FACEFALL_BINARY_DIR "/assets";

    explicit BuiltAssets(HarnessOptions options = {}) : h(options) {
        previousRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(ROOT);
        engine::AssetBundle::SetStreamingAssetsPath("");
    }
    ~BuiltAssets() {
        engine::AssetBundle::SetStreamingAssetsPath("");
        engine::Resources::ClearCache();
        engine::Resources::SetRoot(previousRoot_);
    }
    BuiltAssets(const BuiltAssets&) = delete;
    BuiltAssets& operator=(const BuiltAssets&) = delete;

    /// One frame, once the worker thread has finished what it was given.
    void Frame() {
        h.engine().GetModule<engine::BackgroundWorker>().WaitIdle();
        h.Step();
    }
    /// Frames (each after the worker is idle) until `done` holds; false after `maxFrames`.
    bool FramesUntil(const std::function<bool()>& done, int maxFrames = 20) {
        for (int i = 0; i < maxFrames && !done(); ++i) Frame();
        return done();
    }

    LogCapture log; // first: everything below may log
    Harness h;

private:
    std::string previousRoot_;
};

} // namespace facefall::test
