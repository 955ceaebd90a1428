#pragma once
// A scratch asset folder for tests: files written on demand, set as the resources root for
// the fixture's lifetime, removed afterwards. Log lines are captured for inspection.

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace facefall::test {

class AssetFolder {
    LogCapture capture_; // first: everything below may log

public:
    AssetFolder() {
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("facefall_assets_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(dir_);
        previousRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(dir_.string());
        engine::Resources::ClearCache();
    }
    ~AssetFolder() {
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

    int Count(engine::LogLevel level) const { return capture_.Count(level); }
    std::string Problems() const { return capture_.Problems(); }

    std::vector<engine::LogEntry>& log = capture_.entries;

private:
    std::filesystem::path dir_;
    std::string previousRoot_;
};

} // namespace facefall::test
