#pragma once
// Translated texts by term. The translations table is the text asset
// "Localization/Translations": a CSV with a "Key" column and one column per language
// code ("en", "zh-CN", ...), one row per term. It is loaded on the first lookup.
//
// The current language is the first of the requested languages the table has: the one set
// with SetLanguage (the player's choice, or a run's --language), then the system's preferred
// languages (SetSystemLanguages; the platform gives them at start-up), then English. A
// language matches a column by its full code, ignoring case and "_" versus "-"; Chinese by its
// script (zh-Hant, zh-TW, zh-HK and zh-MO read Traditional, other zh codes Simplified); other
// codes by their main part ("en-US" reads "en", "pt" reads "pt-BR"). An empty cell falls back
// to the English column. A term the table does not hold yields nothing.
//
// Revision() changes whenever a lookup may give another text, so labels that show terms
// (TextLabel::term, LocalizedText) show the new language from the next time they are read or
// drawn. The table and the settings are the running engine's, so a new engine reads the table
// again. Main thread only.

#include <cstdint>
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
    /// The translation of `term` in the column `language` reads (its own name of a language,
    /// for a list of languages to choose from), with the same fallback to English; nullopt
    /// when the table has neither.
    static std::optional<std::string> GetTranslationIn(std::string_view term, std::string_view language);

    /// The language chosen for this run ("zh-CN", "ja"); empty follows the system's languages.
    static void SetLanguage(std::string code);
    /// The code given to SetLanguage, normalised; empty when following the system.
    static std::string ChosenLanguage();
    /// The system's preferred languages, best first, as the platform names them ("de_DE",
    /// "fr-CA"); nothing set means English.
    static void SetSystemLanguages(const std::vector<std::string>& codes);
    /// The languages asked for, best first: the chosen one, the system's, then "en".
    static std::vector<std::string> RequestedLanguages();
    /// The table column that lookups read: the first match of RequestedLanguages(), else
    /// English, else the first language column; empty when there is no table.
    static std::string CurrentLanguage();
    /// The language columns of the table, in file order.
    static std::vector<std::string> Languages();
    /// The column of `languages` that `code` reads, by the rules above; nullopt when none.
    static std::optional<std::string> MatchLanguage(const std::vector<std::string>& languages, std::string_view code);
    /// Changes whenever lookups may give other texts: a language set, a table loaded.
    static uint64_t Revision();

    /// Uses the table in `csvText` from now on. On a broken table: false, one error line
    /// naming `source`, and the previous table stays.
    static bool LoadTable(std::string_view csvText, std::string_view source = "translations");
    /// The language columns of a table's text, in file order; nullopt (and `error`) when it is
    /// broken. Needs no engine: the command line checks --language with it.
    static std::optional<std::vector<std::string>> LanguagesOf(std::string_view csvText, std::string* error);

    /// A locale name ("zh_CN.UTF-8", "en_US@euro") as a code ("zh-CN", "en-US"); empty for
    /// "C", "POSIX" and empty names.
    static std::string NormalizeCode(std::string_view locale);
};

} // namespace engine
