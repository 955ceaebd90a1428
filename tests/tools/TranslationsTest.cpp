// The translations table and the font that must draw it.

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/CsvTable.h"

namespace facefall::test {
namespace {

const std::string ASSETS = FACEFALL_BINARY_DIR "/assets/";

/// The table as the game's own CSV reader reads it, by key.
std::map<std::string, std::vector<std::string>> ReadTable() {
    std::ifstream in(ASSETS + "Localization/Translations.csv");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto records = engine::CsvTable::ParseRecords(text.str(), &error);
    EXPECT_TRUE(records) << error;
    std::map<std::string, std::vector<std::string>> rows;
    if (records)
        for (const auto& r : *records)
            if (!r.empty()) rows[r[0]] = r;
    return rows;
}

TEST(Translations, EveryTermHasEnglishAndChineseWithTheSpacingAroundNumbers) {
    const auto rows = ReadTable();
    ASSERT_TRUE(rows.count("Key"));
    EXPECT_EQ(rows.at("Key"), (std::vector<std::string>{"Key", "en", "zh-CN"}));
    for (const char* term : {"最佳", "CongratulationsOnly", "PeoplesGetHere"}) {
        SCOPED_TRACE(term);
        ASSERT_TRUE(rows.count(term));
        ASSERT_EQ(rows.at(term).size(), 3u);
        EXPECT_FALSE(rows.at(term)[1].empty());
        EXPECT_FALSE(rows.at(term)[2].empty());
    }
    // The screens join term and number without a separator, so the terms carry it.
    EXPECT_EQ(rows.at("最佳")[1] + "120", "Best: 120");
    EXPECT_EQ(rows.at("CongratulationsOnly")[1] + "75" + rows.at("PeoplesGetHere")[1],
              "Congratulations! Only 75% of players get this far!");
}

TEST(Translations, TheFontDrawsEveryCharacterOfTheChineseColumn) {
    ASSERT_EQ(TTF_Init(), 0);
    for (const char* file : {"Fonts/NotoSansCJK-Bold.otf", "Fonts/NotoSansCJK-Regular.otf"}) {
        SCOPED_TRACE(file);
        TTF_Font* font = TTF_OpenFont((ASSETS + file).c_str(), 32);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        for (const auto& [key, row] : ReadTable()) {
            if (row.size() < 3 || key == "Key") continue;
            // Decode the UTF-8 of the Chinese text and ask for each code point.
            const std::string& s = row[2];
            for (size_t i = 0; i < s.size();) {
                const unsigned char c = static_cast<unsigned char>(s[i]);
                const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
                uint32_t cp = len == 1 ? c : c & (0x7F >> len);
                for (int k = 1; k < len && i + size_t(k) < s.size(); ++k) cp = cp << 6 | (s[i + size_t(k)] & 0x3F);
                EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << key << ": U+" << std::hex << cp;
                i += size_t(len);
            }
        }
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

} // namespace
} // namespace facefall::test
