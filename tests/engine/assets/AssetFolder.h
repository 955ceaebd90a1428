#pragma once
// A scratch asset folder for tests: files written on demand, set as the resources root for
// the fixture's lifetime, removed afterwards. Log lines are captured for inspection.

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace facefall::test {

class AssetFolder {
public:
    AssetFolder() {
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("facefall_assets_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(dir_);
        previousRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(dir_.string());
        engine::Resources::ClearCache();
        previousHook_ = engine::Log::SetCaptureHook([this](const engine::LogEntry& e) { log.push_back(e); });
    }
    ~AssetFolder() {
        engine::Log::SetCaptureHook(previousHook_);
        engine::Resources::ClearCache();
        engine::Resources::SetRoot(previousRoot_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    AssetFolder(const AssetFolder&) = delete;
    AssetFolder& operator=(const AssetFolder&) = delete;

    void Write(const std::string& rel, std::string_view content) const {
        auto p = dir_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(content.data(), std::streamsize(content.size()));
    }
    std::filesystem::path Dir() const { return dir_; }

    int Count(engine::LogLevel level) const {
        int n = 0;
        for (auto& e : log) n += e.level == level;
        return n;
    }
    /// Messages of the captured entries at or above Warning, joined for failure output.
    std::string Problems() const {
        std::string s;
        for (auto& e : log)
            if (e.level != engine::LogLevel::Info) s += e.message + "\n";
        return s;
    }

    std::vector<engine::LogEntry> log;

private:
    std::filesystem::path dir_;
    std::string previousRoot_;
    engine::Log::Hook previousHook_;
};

} // namespace facefall::test
