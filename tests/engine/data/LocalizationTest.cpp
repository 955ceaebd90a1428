/*
 * Covers how Localization picks a language column and looks up terms, with a table given as text
 * or found through Resources. Language, table and resource root are static state, and the
 * environment belongs to the whole process, so the fixture and the tests that move the root put
 * back what they change. A lookup with no table loaded makes Localization look for one through
 * Resources, which the last two tests rely on.
 */
#include "engine/data/Localization.h"
#include "engine/assets/Resources.h"
#include "engine/data/TempDir.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <cstdlib>

using engine::Localization;
using facefall::test::LogCapture;

namespace {

// The gaps are deliberate: the first term has no German and the last has English only, which
// exercises the fallback. The quoted cell ends in a space that must survive.
const char* TABLE = "Key,en,zh-CN,de\n"
                    "最佳,\"Best: \",最佳：,\n"
                    "Hello,Hello,你好,Hallo\n"
                    "OnlyEnglish,Only,,\n";

// Every test starts with no setting (a fresh engine) and the environment cleared of locale
// names.
class Localisation : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* var : VARS) {
            // The value is copied into a string before the variable is unset, as the pointer from
            // getenv need not stay valid after that.
            if (const char* v = std::getenv(var)) saved_.emplace_back(var, v);
            ::unsetenv(var);
        }
    }
    void TearDown() override {
        // Everything is cleared before the saved values return, so a variable that was absent
        // before the test is absent again after it.
        for (const char* var : VARS) ::unsetenv(var);
        for (auto& [k, v] : saved_) ::setenv(k.c_str(), v.c_str(), 1);
    }
    static constexpr const char* VARS[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::string>> saved_;
    facefall::test::Harness h;
};

} // namespace

TEST_F(Localisation, LanguageComesFromTheSettingThenTheEnvironmentThenEnglish) {
    ASSERT_TRUE(Localization::LoadTable(TABLE));
    struct Case {
        const char* setting;
        const char* language; // LANGUAGE
        const char* lang;     // LANG
        const char* column;
    };
    // The column is reached by dropping the encoding, then trying the full code, then its main
    // part: zh_CN.UTF-8 becomes zh-CN, while zh_TW has no column and falls to zh, which zh-CN
    // serves. In the list fr:zh_TW the first entry matches nothing, so the second decides before
    // LANG is looked at.
    const Case cases[] = {
        {"", nullptr, nullptr, "en"},
        {"", nullptr, "C", "en"},
        {"", nullptr, "zh_CN.UTF-8", "zh-CN"},
        {"", nullptr, "de_DE@euro", "de"},        // main part of the code
        {"", "fr:zh_TW", "de_DE.UTF-8", "zh-CN"}, // first of LANGUAGE's list; zh-TW reads zh
        {"", "fr", nullptr, "en"},                // no French column: English
        {"de", nullptr, "zh_CN.UTF-8", "de"},     // the setting wins
        {"ZH_cn", nullptr, nullptr, "zh-CN"},     // case and separator do not matter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " / " + (c.language ? c.language : "-") + " / " +
                     (c.lang ? c.lang : "-"));
        // The environment changes after the setting does, so CurrentLanguage has to take it into
        // account when asked and not only when the language is set.
        Localization::SetLanguage(c.setting);
        c.language ? ::setenv("LANGUAGE", c.language, 1) : ::unsetenv("LANGUAGE");
        c.lang ? ::setenv("LANG", c.lang, 1) : ::unsetenv("LANG");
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
    // The caller's fallback is used only where GetTranslation would yield nothing.
    EXPECT_EQ(Localization::GetTranslationOr("Nope", ""), "");
    Localization::SetLanguage("en");
    EXPECT_EQ(Localization::GetTranslation("最佳"), "Best: ") << "quoted spacing is kept";
    Localization::SetLanguage("de");
    EXPECT_EQ(Localization::GetTranslation("最佳"), "Best: ");
}

TEST_F(Localisation, ABrokenTableIsReportedAndTheOldOneKept) {
    ASSERT_TRUE(Localization::LoadTable(TABLE));
    LogCapture log;
    // The first text fails in the CSV parser, the second parses but lacks the Key column. The
    // second error names that column, the first the source given by the caller.
    EXPECT_FALSE(Localization::LoadTable("Key,en\nHello,\"broken\n", "Broken.csv"));
    EXPECT_FALSE(Localization::LoadTable("Term,en\nHello,Hi\n", "NoKey.csv"));
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_NE(log.entries[0].message.find("Broken.csv"), std::string::npos);
    EXPECT_NE(log.entries[1].message.find("\"Key\""), std::string::npos);
    // Had the second text replaced the table, this would read Hi.
    EXPECT_EQ(Localization::GetTranslation("Hello"), "Hello");
}

TEST_F(Localisation, TheShippedTableLoadsThroughTheResourcesStore) {
    const std::string previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(FACEFALL_SOURCE_DIR "/assets");
    // Clearing the cache on both sides of the root change keeps assets of one root from being
    // served under the other.
    engine::Resources::ClearCache();
    Localization::SetLanguage("zh-CN");
    EXPECT_EQ(Localization::GetTranslation("最佳"), "最佳：");
    Localization::SetLanguage("en");
    for (const char* term : {"最佳", "CongratulationsOnly", "PeoplesGetHere"}) {
        EXPECT_TRUE(Localization::GetTranslation(term)) << term;
    }
    EXPECT_EQ(Localization::Languages(), (std::vector<std::string>{"en", "zh-CN"}));
    // The checks above are EXPECTs, so a failed one still reaches these lines and later tests find
    // the old root.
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
    // With no table there are no columns to choose from, not even the English default.
    EXPECT_EQ(Localization::CurrentLanguage(), "");
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1);
    // The number of errors from the first failed search is not fixed, only that it is at least one
    // and does not grow with further lookups.
    const int errors = log.Count(engine::LogLevel::Error);
    Localization::GetTranslation("again");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), errors) << "the table is not looked for on every lookup";
    engine::Resources::SetRoot(previousRoot);
    engine::Resources::ClearCache();
}
