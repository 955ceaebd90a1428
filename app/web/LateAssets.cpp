#include "app/web/LateAssets.h"

#include "app/Preload.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

/// The files of the index, relative to the asset folder; empty when it cannot be read.
std::vector<std::string> LateFiles() {
    std::ifstream in(LATE_ASSETS_INDEX, std::ios::binary);
    const nlohmann::json index = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> files;
    if (index.is_object() && index.contains("files") && index["files"].is_array())
        for (const nlohmann::json& f : index["files"])
            if (f.is_object() && f.contains("path") && f["path"].is_string()) files.push_back(f["path"]);
    if (files.empty()) engine::Log::Warning(std::string("web: no late assets listed in ") + LATE_ASSETS_INDEX);
    return files;
}

/// Read once: the same list goes out and comes back.
const std::vector<std::string>& Files() {
    static const std::vector<std::string> files = LateFiles();
    return files;
}

} // namespace

void ExpectLateAssets() { engine::Resources::ExpectFiles(Files()); }

void LateAssetsArrived(engine::Engine& engine) {
    const size_t filled = engine::Resources::FilesArrived(Files());
    engine::Log::Info("web: " + std::to_string(Files().size()) + " late asset files arrived, " +
                      std::to_string(filled) + " of them already asked for");
    PreloadForPlay(engine);
}
