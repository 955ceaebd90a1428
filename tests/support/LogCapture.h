#pragma once
// Collects the engine's log entries while alive (instead of printing them); restores the
// previous hook afterwards.

#include "engine/core/Log.h"

#include <string>
#include <vector>

namespace facefall::test {

class LogCapture {
public:
    LogCapture() {
        previous_ = engine::Log::SetCaptureHook([this](const engine::LogEntry& e) { entries.push_back(e); });
    }
    ~LogCapture() { engine::Log::SetCaptureHook(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int Count(engine::LogLevel level) const {
        int n = 0;
        for (auto& e : entries) n += e.level == level;
        return n;
    }
    /// Messages of the captured entries at or above Warning, joined for failure output.
    std::string Problems() const {
        std::string s;
        for (auto& e : entries)
            if (e.level >= engine::LogLevel::Warning) s += e.message + "\n";
        return s;
    }

    std::vector<engine::LogEntry> entries;

private:
    engine::Log::Hook previous_;
};

} // namespace facefall::test
