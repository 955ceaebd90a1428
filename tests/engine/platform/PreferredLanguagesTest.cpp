#include "engine/platform/PreferredLanguages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using engine::LocaleEnvironmentLanguages;

// The desktop's locale variables, read as gettext reads them. The test puts the environment
// back as it found it.
TEST(PreferredLanguages, TheEnvironmentIsReadAsGettextReadsIt) {
    static constexpr const char* VARS[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* var : VARS)
        if (const char* v = std::getenv(var)) saved.emplace_back(var, v);
    struct Case {
        const char* values[4]; // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        std::vector<std::string> languages;
    };
    const Case cases[] = {
        {{nullptr, nullptr, nullptr, nullptr}, {}},
        {{nullptr, nullptr, nullptr, "de_DE.UTF-8"}, {"de-DE"}},
        {{nullptr, nullptr, nullptr, "C.UTF-8"}, {}},
        {{"fr:de", nullptr, nullptr, "en_US.UTF-8"}, {"fr", "de", "en-US"}}, // LANGUAGE first
        {{nullptr, "ja_JP.UTF-8", "ko_KR", "en_US"}, {"ja-JP"}},             // LC_ALL over the rest
        {{nullptr, nullptr, "ko_KR.UTF-8", "en_US"}, {"ko-KR"}},             // then LC_MESSAGES
        {{"de:fr", "C", nullptr, "de_DE"}, {}},                              // a C locale ignores LANGUAGE
        {{"zh_TW::zh_TW", nullptr, nullptr, "zh_TW.UTF-8"}, {"zh-TW"}},      // each once, empty entries skipped
        {{"pt_BR", nullptr, nullptr, "sr_RS@latin"}, {"pt-BR", "sr-RS"}},    // modifiers dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.values[0] ? c.values[0] : "-") + " " + (c.values[3] ? c.values[3] : "-"));
        for (int i = 0; i < 4; ++i) c.values[i] ? ::setenv(VARS[i], c.values[i], 1) : ::unsetenv(VARS[i]);
        EXPECT_EQ(LocaleEnvironmentLanguages(), c.languages);
    }
    for (const char* var : VARS) ::unsetenv(var);
    for (auto& [k, v] : saved) ::setenv(k.c_str(), v.c_str(), 1);
}
