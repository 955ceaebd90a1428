/*
 * Checks how a language is picked from the player's choice and the system's list, and how terms
 * are looked up in a CSV table with one column for each language. Most tests load the small table
 * below through LoadTable; the last two load none and let the first lookup fetch it from the
 * resources store. Language, system list and table are reached through static calls and shared by
 * whatever looks up a term, so a test sets what it needs before it reads.
 */
#include "engine/data/Localization.h"
#include "engine/assets/Resources.h"
#include "engine/data/LocalizedText.h"
#include "engine/data/TempDir.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

using engine::Localization;
using facefall::test::LogCapture;

namespace {

// The first column holds the terms and the header names the languages. Quotes keep the space at
// the end of "Best: ", and the last row leaves all cells but the English one empty to show the
// fallback.
const char* TABLE = "Key,en,zh-CN,zh-TW,de,pt-BR\n"
                    "最佳,\"Best: \",最佳：,最佳：,\"Rekord: \",\"Recorde: \"\n"
                    "Hello,Hello,你好,你好,Hallo,Olá\n"
                    "OnlyEnglish,Only,,,,\n";

// Every test starts with a fresh engine: no language chosen, no system languages.
class Localisation : public ::testing::Test {
protected:
    facefall::test::Harness h;
};

} // namespace

TEST_F(Localisation, LanguageIsTheChoiceThenTheSystemsThenEnglish) {
    ASSERT_TRUE(Localization::LoadTable(TABLE));
    struct Case {
        const char* chosen;
        std::vector<std::string> system;
        const char* column;
    };
    // In the third case French has no column, so the list goes on to de-AT, which has none of its
    // own either but finds "de" by its main part.
    const Case cases[] = {
        {"", {}, "en"},
        {"", {"de_DE"}, "de"},            // main part of the code
        {"", {"fr-FR", "de-AT"}, "de"},   // the first the table has
        {"", {"fr"}, "en"},               // none: English
        {"", {"zh"}, "zh-CN"},            // Chinese by its script
        {"", {"zh-SG"}, "zh-CN"},         //
        {"", {"zh-Hans-CN"}, "zh-CN"},    //
        {"", {"zh-HK"}, "zh-TW"},         // Hong Kong writes Traditional
        {"", {"zh_Hant"}, "zh-TW"},       //
        {"", {"zh-Hant-MO"}, "zh-TW"},    //
        {"", {"pt-PT"}, "pt-BR"},         // the only Portuguese there is
        {"de", {"zh-CN"}, "de"},          // the choice wins
        {"ZH_tw", {}, "zh-TW"},           // case and separator do not matter
        {"xx", {"zh-TW", "de"}, "zh-TW"}, // a choice the table lacks: the system's
    };
    for (const Case& c : cases) {
        // An empty list has no first element to name, hence the dash.
        SCOPED_TRACE(std::string(c.chosen) + " / " + (c.system.empty() ? "-" : c.system[0]));
        // Both settings are written for every case, an empty list included, so nothing carries
        // over from the case before.
        Localization::SetLanguage(c.chosen);
        Localization::SetSystemLanguages(c.system);
        EXPECT_EQ(Localization::CurrentLanguage(), c.column);
    }
}

TEST_F(Localisation, TermsTranslateAndMissingOnesYieldNothing) {
    ASSERT_TRUE(Localization::LoadTable(TABLE));
    Localization::SetLanguage("zh-CN");
    EXPECT_EQ(Localization::GetTranslation("最佳"), "最佳：");
    EXPECT_EQ(Localization::GetTranslation("OnlyEnglish"), "Only") << "an empty cell falls back to English";
    EXPECT_EQ(Localization::GetTranslation("Nope"), std::nullopt);
    EXPECT_EQ(Localization::GetTranslation(""), std::nullopt);
    EXPECT_EQ(Localization::GetTranslationOr("Nope", ""), "");
    EXPECT_EQ(Localization::GetTranslationIn("Hello", "de"), "Hallo") << "another column, the current one kept";
    // "pt" finds the pt-BR column, whose cell is empty, so English steps in. A language with no
    // column at all, as in the next line, gets no such fallback.
    EXPECT_EQ(Localization::GetTranslationIn("OnlyEnglish", "pt"), "Only");
    EXPECT_EQ(Localization::GetTranslationIn("Hello", "xx"), std::nullopt);
    EXPECT_EQ(Localization::CurrentLanguage(), "zh-CN");
    Localization::SetLanguage("en");
    EXPECT_EQ(Localization::GetTranslation("最佳"), "Best: ") << "quoted spacing is kept";
}

TEST_F(Localisation, TextsOfTermsAndNumbersAreMadeInTheLanguageOfTheMoment) {
    ASSERT_TRUE(Localization::LoadTable(TABLE));
    // The object keeps terms and literals apart and looks the terms up on each Resolve, so the
    // same object gives German below without being built again.
    const auto best = engine::LocalizedText().Term("最佳").Literal("120").Term("Nope");
    EXPECT_EQ(best.Resolve(), "Best: 120") << "a missing term contributes nothing";
    Localization::SetLanguage("de");
    EXPECT_EQ(best.Resolve(), "Rekord: 120");
    // The missing term is still listed, and the literal is not a term.
    EXPECT_EQ(best.Terms(), (std::vector<std::string>{"最佳", "Nope"}));
}

TEST_F(Localisation, TheRevisionChangesWhenALookupMayGiveAnotherText) {
    ASSERT_TRUE(Localization::LoadTable(TABLE));
    uint64_t seen = Localization::Revision();
    // Each call compares with the revision seen by the call before and then moves on, so it
    // answers only for what happened in between.
    auto changed = [&] {
        const uint64_t now = Localization::Revision();
        const bool moved = now != seen;
        seen = now;
        return moved;
    };
    Localization::SetLanguage("de");
    EXPECT_TRUE(changed());
    // The revision follows the code and not the column: "de" and "de_DE.UTF-8" both lead to the
    // German column, yet this counts as a change. The next code differs only in its separator and
    // its encoding suffix, and does not.
    Localization::SetLanguage("de_DE.UTF-8");
    EXPECT_TRUE(changed());
    Localization::SetLanguage("de-DE");
    EXPECT_FALSE(changed()) << "the same code again";
    // The chosen German still wins over this list, but the revision moves all the same: it says
    // that a text may differ, not that it does.
    Localization::SetSystemLanguages({"zh-TW"});
    EXPECT_TRUE(changed());
    Localization::SetSystemLanguages({"zh_TW"});
    EXPECT_FALSE(changed());
    // Loading the very same table again counts as a change too.
    ASSERT_TRUE(Localization::LoadTable(TABLE));
    EXPECT_TRUE(changed());
}

TEST_F(Localisation, ABrokenTableIsReportedAndTheOldOneKept) {
    ASSERT_TRUE(Localization::LoadTable(TABLE));
    LogCapture log;
    // The first table never closes its quote, the second has no "Key" column. The second argument
    // is the name that the error message gives.
    EXPECT_FALSE(Localization::LoadTable("Key,en\nHello,\"broken\n", "Broken.csv"));
    EXPECT_FALSE(Localization::LoadTable("Term,en\nHello,Hi\n", "NoKey.csv"));
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_NE(log.entries[0].message.find("Broken.csv"), std::string::npos);
    EXPECT_NE(log.entries[1].message.find("\"Key\""), std::string::npos);
    // No language was chosen, so this is the English cell of the table loaded first.
    EXPECT_EQ(Localization::GetTranslation("Hello"), "Hello");
    std::string error;
    // The header is sound and the open quote stands in the row below it, so the rows are parsed
    // too before any languages are given.
    EXPECT_EQ(Localization::LanguagesOf("Key,en\nHello,\"broken\n", &error), std::nullopt);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Localization::LanguagesOf(TABLE, &error),
              (std::vector<std::string>{"en", "zh-CN", "zh-TW", "de", "pt-BR"}));
}

TEST_F(Localisation, TheShippedTableLoadsThroughTheResourcesStore) {
    // The root is static and would outlast the test, so it is put back at the end. The cache is
    // cleared with each change of root, or files loaded under the other one could still be served.
    const std::string previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(FACEFALL_SOURCE_DIR "/assets");
    engine::Resources::ClearCache();
    Localization::SetLanguage("zh-CN");
    // Nothing called LoadTable here: the lookup itself brings the table in.
    EXPECT_EQ(Localization::GetTranslation("最佳"), "最佳：");
    Localization::SetLanguage("en");
    for (const char* term : {"最佳", "CongratulationsOnly", "PeoplesGetHere"}) {
        EXPECT_TRUE(Localization::GetTranslation(term)) << term;
    }
    EXPECT_EQ(Localization::Languages(),
              (std::vector<std::string>{"en", "zh-CN", "zh-TW", "ja", "ko", "es", "fr", "de", "pt-BR"}));
    engine::Resources::SetRoot(previousRoot);
    engine::Resources::ClearCache();
}

TEST_F(Localisation, NoTableMeansNoTranslationsAndOneErrorLine) {
    const std::string previousRoot = engine::Resources::Root();
    facefall::test::TempDir empty;
    engine::Resources::SetRoot(empty.str());
    engine::Resources::ClearCache();
    LogCapture log;
    EXPECT_EQ(Localization::GetTranslation("最佳"), std::nullopt);
    EXPECT_EQ(Localization::GetTranslation("Hello"), std::nullopt);
    // Without a table there is no column to fall back on, not even "en".
    EXPECT_EQ(Localization::CurrentLanguage(), "");
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1);
    // The count is taken after the first lookups, so whatever the failed load logged is in it and
    // one more lookup must add nothing.
    const int errors = log.Count(engine::LogLevel::Error);
    Localization::GetTranslation("again");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), errors) << "the table is not looked for on every lookup";
    engine::Resources::SetRoot(previousRoot);
    engine::Resources::ClearCache();
}
