#pragma once
// Translated texts by term. The translations table is the text asset
// "Localization/Translations": a CSV with a "Key" column and one column per language
// code ("en", "zh-CN", ...). It is loaded on the first lookup.
//
// The current language is the one set with SetLanguage, else the first language of the
// environment (LANGUAGE's list, LC_ALL, LC_MESSAGES, LANG) the table has, else English. A language matches a
// column by its full code, ignoring case and "_" versus "-", else by its main part
// ("en-US" reads "en", "zh" reads the first "zh-..." column). An empty cell falls back to
// the English column. A term the table does not hold yields nothing. The table and the
// setting are the running engine's, so a new engine reads the table again. Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Localization {
public:
    static constexpr const char* TABLE_PATH = "Localization/Translations";
    static constexpr const char* KEY_COLUMN = "Key";
    static constexpr const char* FALLBACK_LANGUAGE = "en";

    /// The translation of `term` in the current language, or nullopt.
    static std::optional<std::string> GetTranslation(std::string_view term);
    /// The translation, or `fallback` when there is none.
    static std::string GetTranslationOr(std::string_view term, std::string_view fallback);

    /// The player's choice of language ("zh-CN"); empty follows the environment.
    static void SetLanguage(std::string code);
    /// The languages asked for, best first: the setting alone, else those the environment
    /// names, else "en".
    static std::vector<std::string> RequestedLanguages();
    static std::string RequestedLanguage();
    /// The table column that lookups read: the first match of RequestedLanguages(), else
    /// English, else the first language column; empty when there is no table.
    static std::string CurrentLanguage();
    /// The language columns of the table, in file order.
    static std::vector<std::string> Languages();

    /// Uses the table in `csvText` from now on. On a broken table: false, one error line
    /// naming `source`, and the previous table stays.
    static bool LoadTable(std::string_view csvText, std::string_view source = "translations");

    /// A locale name from the environment ("zh_CN.UTF-8", "en_US@euro") as a code
    /// ("zh-CN", "en-US"); empty for "C", "POSIX" and empty names.
    static std::string NormalizeCode(std::string_view locale);
};

} // namespace engine
