// The level table and the faces the build copies from it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace facefall::test {
namespace {

const std::string ASSETS = FACEFALL_BINARY_DIR "/assets/";

nlohmann::json ReadJson(const std::string& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(EmojiLevels, SizesGrowFromLevelOneToTheGrandTopLevel) {
    const auto table = ReadJson(FACEFALL_SOURCE_DIR "/assets/Data/EmojiLevels.json");
    ASSERT_FALSE(table.is_discarded());
    const auto& levels = table.at("levels");
    ASSERT_EQ(levels.size(), 21u);
    std::set<std::string> faces;
    int previous = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& l = levels[i];
        SCOPED_TRACE("level " + std::to_string(i + 1));
        EXPECT_EQ(l.at("level").get<int>(), int(i) + 1);
        const int size = l.at("size").get<int>();
        EXPECT_GT(size, previous);
        if (i == 0) {
            EXPECT_TRUE(size >= 80 && size <= 100) << size;
        }
        if (i == 19) {
            EXPECT_LE(size, 600);
        }
        EXPECT_TRUE(faces.insert(l.at("emoji").get<std::string>()).second) << "face used twice";
        previous = size;
    }
}

TEST(EmojiLevels, EveryFaceIsBuiltWithItsNativeSize) {
    const auto table = ReadJson(FACEFALL_SOURCE_DIR "/assets/Data/EmojiLevels.json");
    ASSERT_FALSE(table.is_discarded());
    std::vector<std::pair<std::string, int>> sprites;
    for (const auto& l : table.at("levels"))
        sprites.emplace_back("Images/Emojis/emoji_" + std::to_string(l.at("level").get<int>()),
                             l.at("size").get<int>());
    for (const auto& s : table.at("sprites"))
        sprites.emplace_back(s.at("path").get<std::string>(), s.at("size").get<int>());
    for (const auto& [path, size] : sprites) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(std::filesystem::is_regular_file(ASSETS + path + ".svg"));
        const auto meta = ReadJson(ASSETS + path + ".svg.meta.json");
        ASSERT_FALSE(meta.is_discarded());
        EXPECT_EQ(meta.at("size"), nlohmann::json::array({size, size}));
    }
}

} // namespace
} // namespace facefall::test
