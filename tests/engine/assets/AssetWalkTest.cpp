// Every file shipped in the built asset folder loads by its resources path through a
// loader registered for its extension.

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

using namespace engine;
namespace fs = std::filesystem;

namespace {

/// Files that are data for tools or people, not assets the game loads by type; each still
/// has to be readable (as text where a text loader knows its extension).
const std::set<std::string> kDataOnly = {
    "CREDITS.md",             // licences of the art and fonts
    "Data/EmojiLevels.json",  // the asset build's table of faces
};

/// Build-system files that land in the folder.
bool IsBuildFile(const std::string& rel) {
    return rel == "cmake_install.cmake" || rel == "Makefile" || rel.starts_with("CMakeFiles/") ||
           rel.ends_with(".ninja") || rel == "CTestTestfile.cmake";
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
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
        const std::string ext = Lower(file.extension().string());
        const std::string path = rel.substr(0, rel.size() - ext.size());
        const bool dataOnly = kDataOnly.count(rel) > 0;

        std::vector<std::type_index> types;
        for (auto& l : Resources::Loaders())
            if (std::find(l.extensions.begin(), l.extensions.end(), ext) != l.extensions.end() &&
                std::find(types.begin(), types.end(), l.type) == types.end())
                types.push_back(l.type);
        const std::type_index text = typeid(TextAsset);
        const bool onlyText = std::all_of(types.begin(), types.end(), [&](auto t) { return t == text; });

        log.clear();
        bool ok = false;
        for (std::type_index t : types) {
            // Plain text stands in for a typed asset only where the file is text by nature.
            if (t == text && !onlyText && !dataOnly) continue;
            if (Resources::FileOf(path, t) != rel) continue; // another file of that path wins
            if (Resources::LoadUntyped(path, t)) {
                ok = true;
                break;
            }
        }
        if (!ok && dataOnly) {
            // Data files with an extension no loader knows only have to be there and readable.
            const bool textLoader = std::find(types.begin(), types.end(), text) != types.end();
            ok = textLoader ? Resources::Load<TextAsset>(path) != nullptr : fs::file_size(file) > 0;
        }
        if (ok) {
            ++loaded;
            continue;
        }
        std::string why = types.empty() ? "no loader for \"" + ext + "\"" : "did not load";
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
