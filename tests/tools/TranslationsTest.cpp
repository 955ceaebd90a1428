// The translations table and the fonts that must draw it.

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Utf8.h"
#include "engine/data/CsvTable.h"

namespace facefall::test {
namespace {

const std::string ASSETS = FACEFALL_BINARY_DIR "/assets/";
const std::vector<std::string> LANGUAGES = {"en", "zh-CN", "zh-TW", "ja", "ko", "es", "fr", "de", "pt-BR"};

/// Every record of the table as the game's own CSV reader reads it, the header first.
std::vector<engine::CsvTable::Record> ReadRecords() {
    std::ifstream in(ASSETS + "Localization/Translations.csv");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto records = engine::CsvTable::ParseRecords(text.str(), &error);
    EXPECT_TRUE(records) << error;
    return records ? *records : std::vector<engine::CsvTable::Record>{};
}

/// The rows by key.
std::map<std::string, std::vector<std::string>> ReadTable() {
    std::map<std::string, std::vector<std::string>> rows;
    for (const auto& r : ReadRecords())
        if (!r.empty()) rows[r[0]] = r;
    return rows;
}

TEST(Translations, EveryKeyHasOneRowWithEveryLanguageFilled) {
    const auto records = ReadRecords();
    ASSERT_FALSE(records.empty());
    std::vector<std::string> header = {"Key"};
    header.insert(header.end(), LANGUAGES.begin(), LANGUAGES.end());
    EXPECT_EQ(records[0], header);
    std::map<std::string, int> seen;
    for (size_t r = 1; r < records.size(); ++r) {
        const auto& row = records[r];
        ASSERT_FALSE(row.empty());
        SCOPED_TRACE(row[0]);
        EXPECT_FALSE(row[0].empty()) << "a row without a key, record " << r;
        EXPECT_EQ(++seen[row[0]], 1) << "the key has two rows; the second one wins and the first is lost";
        ASSERT_EQ(row.size(), header.size());
        for (size_t c = 1; c < row.size(); ++c) EXPECT_FALSE(row[c].empty()) << header[c] << " is empty";
    }
}

TEST(Translations, TheGamesOwnTermsKeepTheirTextsAndTheSpacingAroundNumbers) {
    const auto rows = ReadTable();
    for (const char* term : {"最佳", "CongratulationsOnly", "PeoplesGetHere"}) ASSERT_TRUE(rows.count(term)) << term;
    EXPECT_EQ(rows.at("最佳")[1], "Best: ");
    EXPECT_EQ(rows.at("最佳")[2], "最佳：");
    EXPECT_EQ(rows.at("CongratulationsOnly")[2] + "75" + rows.at("PeoplesGetHere")[2],
              "恭喜！只有75%的玩家能走到这一步！");
    // The screens join term and number without a separator, so the terms carry it.
    EXPECT_EQ(rows.at("最佳")[1] + "120", "Best: 120");
    EXPECT_EQ(rows.at("CongratulationsOnly")[1] + "75" + rows.at("PeoplesGetHere")[1],
              "Congratulations! Only 75% of players get this far!");
    // Editors strip trailing spaces: in languages that space their words, the texts put
    // before a number must still end with one.
    for (size_t c = 1; c <= LANGUAGES.size(); ++c) {
        const std::string& language = LANGUAGES[c - 1];
        if (language == "zh-CN" || language == "zh-TW" || language == "ja") continue;
        for (const char* term : {"最佳", "CongratulationsOnly"})
            EXPECT_EQ(rows.at(term)[c].back(), ' ') << term << " in " << language;
        EXPECT_NE(rows.at("PeoplesGetHere")[c].find('%'), std::string::npos) << "the number is a percentage";
    }
}

TEST(Translations, BothFontsDrawEveryCharacterOfEveryLanguage) {
    ASSERT_EQ(TTF_Init(), 0);
    const auto records = ReadRecords();
    ASSERT_FALSE(records.empty());
    for (const char* file : {"Fonts/NotoSansCJK-Bold.otf", "Fonts/NotoSansCJK-Regular.otf"}) {
        SCOPED_TRACE(file);
        TTF_Font* font = TTF_OpenFont((ASSETS + file).c_str(), 32);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        for (size_t r = 1; r < records.size(); ++r) {
            // The web page's own texts are drawn by the browser (tools/fontsubset leaves them out).
            if (records[r][0].starts_with("WebPage")) continue;
            for (size_t c = 1; c < records[r].size() && c < records[0].size(); ++c)
                for (char32_t cp : engine::DecodeUtf8(records[r][c])) {
                    if (cp == U'\n') continue;
                    EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp))
                        << records[r][0] << " in " << records[0][c] << ": U+" << std::hex << uint32_t(cp);
                }
        }
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

} // namespace
} // namespace facefall::test
