// Every file shipped in the built asset folder loads by its resources path through a
// loader registered for its extension (an SVG behind the PNG drawn from it decodes as it is);
// the bundles of StreamingAssets open as bundles.

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

using namespace engine;
namespace fs = std::filesystem;

namespace {

/// Files that are data for tools or people, not assets the game loads by type; each still
/// has to be readable (as text where a text loader knows its extension).
const std::set<std::string> kDataOnly = {
    "CREDITS.md",            // licences of the art and fonts
    "Data/EmojiLevels.json", // the asset build's table of faces
};

/// Build-system files that land in the folder.
bool IsBuildFile(const std::string& rel) {
    return rel == "cmake_install.cmake" || rel == "Makefile" || rel.starts_with("CMakeFiles/") ||
           rel.ends_with(".ninja") || rel == "CTestTestfile.cmake";
}

/// Decodes a file the store would not pick for its path (an SVG behind the PNG drawn from it
/// at build time, which stays the fallback), with its sidecars read from beside it.
bool DecodesAsIs(const fs::path& root, const std::string& rel, const std::string& path, std::type_index type) {
    auto read = [root](const std::string& f) -> std::optional<std::vector<unsigned char>> {
        std::ifstream in(root / f, std::ios::binary);
        if (!in) return std::nullopt;
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    };
    AssetSource src;
    src.path = path;
    src.file = rel;
    src.extension = rel.substr(path.size());
    src.bytes = read(rel).value_or(std::vector<unsigned char>{});
    src.read = read;
    return Resources::Decode(type, src) != nullptr;
}

} // namespace

TEST(AssetWalk, EveryShippedAssetLoadsByItsPathAndType) {
    const fs::path root = FACEFALL_BINARY_DIR "/assets";
    if (!fs::is_directory(root)) GTEST_SKIP() << "no built asset folder yet";
    const std::string previousRoot = Resources::Root();
    Resources::SetRoot(root.string());
    std::vector<LogEntry> log;
    auto previousHook = Log::SetCaptureHook([&](const LogEntry& e) { log.push_back(e); });

    int loaded = 0;
    std::vector<std::string> failures;
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string rel = file.lexically_relative(root).generic_string();
        const std::string name = file.filename().string();
        if (name.ends_with(".meta.json") || IsBuildFile(rel)) continue;
        const bool dataOnly = kDataOnly.count(rel) > 0;
        if (rel.starts_with("StreamingAssets/") && name.ends_with(".assetbundle")) {
            auto bundle = AssetBundle::LoadFromFile(file.string());
            if (bundle && !bundle->GetAllAssetNames().empty())
                ++loaded;
            else
                failures.push_back(rel + ": not a bundle with assets");
            continue;
        }

        // Every type with a loader for the file's extension, with the path it loads it by.
        std::vector<std::pair<std::type_index, std::string>> candidates;
        for (auto& l : Resources::Loaders()) {
            const std::string ext = Resources::MatchExtension(name, l.type);
            if (ext.empty() || !name.ends_with(ext)) continue;
            if (std::none_of(candidates.begin(), candidates.end(), [&](auto& c) { return c.first == l.type; }))
                candidates.emplace_back(l.type, rel.substr(0, rel.size() - ext.size()));
        }
        const std::type_index text = typeid(TextAsset);
        const bool onlyText =
            std::all_of(candidates.begin(), candidates.end(), [&](auto& c) { return c.first == text; });

        log.clear();
        bool ok = false;
        for (auto& [t, path] : candidates) {
            // Plain text stands in for a typed asset only where the file is text by nature.
            if (t == text && !onlyText && !dataOnly) continue;
            if (Resources::FileOf(path, t) != rel) { // another file of that path wins
                if (rel.ends_with(".svg") && DecodesAsIs(root, rel, path, t)) {
                    ok = true;
                    break;
                }
                continue;
            }
            if (Resources::LoadUntyped(path, t)) {
                ok = true;
                break;
            }
        }
        if (!ok && dataOnly) {
            // Data files with an extension no loader knows only have to be there and readable.
            auto textual = std::find_if(candidates.begin(), candidates.end(), [&](auto& c) { return c.first == text; });
            ok = textual != candidates.end() ? Resources::Load<TextAsset>(textual->second) != nullptr
                                             : fs::file_size(file) > 0;
        }
        if (ok) {
            ++loaded;
            continue;
        }
        std::string why = candidates.empty() ? "no loader for its extension" : "did not load";
        for (auto& e : log) why += "\n    " + e.message;
        failures.push_back(rel + ": " + why);
    }
    Log::SetCaptureHook(previousHook);
    Resources::ClearCache();
    Resources::SetRoot(previousRoot);

    std::string report;
    for (auto& f : failures) report += f + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << (failures.size() + size_t(loaded))
                                  << " assets failed:\n"
                                  << report;
    EXPECT_GT(loaded, 0);
}
