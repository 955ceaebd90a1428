#pragma once
// Analytics: the start-up initialises the service once and the game records nothing else.
// No service is reached from this build: the local recorder keeps its events in memory (tests
// read them) and sends nothing anywhere. Each engine has its own, as one of its modules. The
// start-up (GameManager) initialises it; a test reads what was recorded:
//
//   Analytics::Of(engine).Initialise();
//   const std::vector<std::string>& events = Analytics::Of(engine).Local()->Events();

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

/// Where analytics events go.
class AnalyticsRecorder {
public:
    virtual ~AnalyticsRecorder() = default;
    virtual void Record(std::string_view event) = 0;
};

/// Keeps every event in memory, in the order recorded; sends nothing.
class LocalAnalyticsRecorder final : public AnalyticsRecorder {
public:
    void Record(std::string_view event) override { events_.emplace_back(event); }
    const std::vector<std::string>& Events() const { return events_; }

private:
    std::vector<std::string> events_;
};

/// The analytics of one running engine: engine.GetModule<Analytics>().
class Analytics {
public:
    /// The event the start-up records.
    static constexpr std::string_view INIT_EVENT = "init";

    explicit Analytics(engine::Engine&) {}
    /// The analytics of `engine` (made on first use, with a local recorder).
    static Analytics& Of(engine::Engine& engine);

    /// Records INIT_EVENT the first time; later calls do nothing.
    void Initialise();
    bool IsInitialised() const { return initialised_; }

    /// Replaces where events go; null restores a fresh local recorder.
    void SetRecorder(std::unique_ptr<AnalyticsRecorder> recorder);
    AnalyticsRecorder& Recorder() { return *recorder_; }
    /// The recorder as the local one, or null when another was set.
    const LocalAnalyticsRecorder* Local() const { return dynamic_cast<const LocalAnalyticsRecorder*>(recorder_.get()); }

private:
    std::unique_ptr<AnalyticsRecorder> recorder_ = std::make_unique<LocalAnalyticsRecorder>();
    bool initialised_ = false;
};
