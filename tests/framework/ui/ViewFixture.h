#pragma once
// A headless engine (so a view framework with no windows or screens) with the resources
// store pointed at the screen templates of tests/fixtures/views; log lines are captured. An orthographic main
// camera is made unless asked otherwise.

#include "engine/assets/Resources.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "framework/ui/ViewController.h"
#include "framework/ui/WindowManager.h"
#include "support/Harness.h"
#include "support/LogCapture.h"

#include <string>
#include <vector>

namespace facefall::test {

enum class CameraKind { Orthographic, Perspective, None };

class ViewFixture {
    LogCapture capture_; // first: everything below may log

public:
    explicit ViewFixture(CameraKind camera = CameraKind::Orthographic) {
        previousRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(FACEFALL_SOURCE_DIR "/tests/fixtures/views");
        if (camera != CameraKind::None) {
            engine::GameObject* cam = engine::GameObject::Create("Main Camera");
            cam->SetTag("MainCamera");
            cam->transform().SetPosition({0, 0, -10});
            cam->AddComponent<engine::Camera>()->orthographic = camera == CameraKind::Orthographic;
        }
    }
    ~ViewFixture() { engine::Resources::SetRoot(previousRoot_); }
    ViewFixture(const ViewFixture&) = delete;
    ViewFixture& operator=(const ViewFixture&) = delete;

    /// Runs frames until `seconds` more of real (unscaled) time have passed.
    void RunRealFor(double seconds) {
        const double end = h.engine().unscaledTime() + seconds;
        do {
            h.Step();
        } while (h.engine().unscaledTime() + 1e-9 < end);
    }
    double realTime() { return h.engine().unscaledTime(); }

    int Count(engine::LogLevel level) const { return capture_.Count(level); }
    std::string Problems() const { return capture_.Problems(); }

    Harness h;
    std::vector<engine::LogEntry>& log = capture_.entries;

private:
    std::string previousRoot_;
};

} // namespace facefall::test
