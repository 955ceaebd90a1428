#pragma once
// A headless engine with the view framework reset and the resources store pointed at the
// screen templates of tests/fixtures/views; log lines are captured. An orthographic main
// camera is made unless asked otherwise.

#include "engine/assets/Resources.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "framework/ui/ViewController.h"
#include "framework/ui/WindowManager.h"
#include "support/Harness.h"

#include <string>
#include <vector>

namespace facefall::test {

enum class CameraKind { Orthographic, Perspective, None };

class ViewFixture {
public:
    explicit ViewFixture(CameraKind camera = CameraKind::Orthographic) {
        previousRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(FACEFALL_SOURCE_DIR "/tests/fixtures/views");
        KWGameUtil::WindowManager::ResetForTests();
        KWGameUtil::ViewController::ResetForTests();
        previousHook_ = engine::Log::SetCaptureHook([this](const engine::LogEntry& e) { log.push_back(e); });
        if (camera != CameraKind::None) {
            engine::GameObject* cam = engine::GameObject::Create("Main Camera");
            cam->SetTag("MainCamera");
            cam->transform().SetPosition({0, 0, -10});
            cam->AddComponent<engine::Camera>()->orthographic = camera == CameraKind::Orthographic;
        }
    }
    ~ViewFixture() {
        KWGameUtil::WindowManager::ResetForTests();
        KWGameUtil::ViewController::ResetForTests();
        engine::Log::SetCaptureHook(previousHook_);
        engine::Resources::SetRoot(previousRoot_);
    }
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

    int Count(engine::LogLevel level) const {
        int n = 0;
        for (auto& e : log) n += e.level == level;
        return n;
    }
    std::string Problems() const {
        std::string s;
        for (auto& e : log)
            if (e.level != engine::LogLevel::Info) s += e.message + "\n";
        return s;
    }

    Harness h;
    std::vector<engine::LogEntry> log;

private:
    std::string previousRoot_;
    engine::Log::Hook previousHook_;
};

} // namespace facefall::test
