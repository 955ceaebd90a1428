/*
 * Looks up translated text by term in a CSV table that has one column per language. The table is
 * read when a lookup first needs it, or handed in through LoadTable, and lookups share one state
 * holding it, the language preferences and the column picked from them. A lookup makes sure the
 * table was tried, settles the column, then reads the cell, turning to the fallback language when
 * that cell is empty. A new table or changed preferences drop the settled column and raise the
 * revision, so text read under an older revision may be stale.
 */
#include "engine/data/Localization.h"

#include "engine/assets/Resources.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Log.h"
#include "engine/data/CsvTable.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace engine {
namespace {

// Each cell list runs parallel to languages, so one column index serves both.
struct Table {
    std::vector<std::string> languages;                               // column names after Key
    std::unordered_map<std::string, std::vector<std::string>> byTerm; // term -> cells per language
};

struct State {
    bool loaded = false; // a load was attempted (a missing table is not retried every lookup)
    Table table;
    std::string chosen;
    std::vector<std::string> system;
    int column = -1; // index into table.languages
    // Whether column still fits the table and preferences. It needs its own flag because -1 is
    // also a settled answer, for a table without languages.
    bool resolved = false;
    uint64_t revision = 1;
};

// The running engine's.
const EngineLocal<State> gState;

State& S() { return gState.get(); }

/// Something a lookup reads changed: the column is found again and labels read again.
void Changed() {
    S().resolved = false;
    ++S().revision;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // The cast to unsigned char matters: tolower is undefined for the negative values a plain
        // char can hold.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == '_') c = '-';
    }
    return out;
}

/// The subtags of a code, lower case: "zh_Hant-TW" -> {"zh", "hant", "tw"}.
std::vector<std::string> Subtags(std::string_view code) {
    std::vector<std::string> out;
    const std::string lower = Lower(code);
    size_t start = 0;
    for (;;) {
        const size_t dash = lower.find('-', start);
        // For the last subtag dash is npos; the count is then huge and substr cuts it at the end
        // of the string.
        out.push_back(lower.substr(start, dash - start));
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    return out;
}

/// Chinese written in Traditional characters: the script asked for, or a region that writes it.
bool IsTraditionalChinese(const std::vector<std::string>& subtags) {
    // Starts at 1 because subtag 0 is the main language, not a script or region.
    for (size_t i = 1; i < subtags.size(); ++i)
        if (subtags[i] == "hant" || subtags[i] == "tw" || subtags[i] == "hk" || subtags[i] == "mo") return true;
    return false;
}

std::optional<Table> Build(std::string_view text, std::string* error) {
    auto csv = CsvTable::Parse(text, error);
    if (!csv) return std::nullopt;
    const int key = csv->ColumnIndex(Localization::KEY_COLUMN);
    if (key < 0) {
        *error = std::string("no \"") + Localization::KEY_COLUMN + "\" column";
        return std::nullopt;
    }
    Table t;
    std::vector<size_t> columns;
    for (size_t c = 0; c < csv->Columns().size(); ++c) {
        // Unnamed columns are dropped along with the key, so a language's index can differ from
        // its CSV position; columns maps one to the other.
        if (static_cast<int>(c) == key || csv->Columns()[c].empty()) continue;
        t.languages.push_back(csv->Columns()[c]);
        columns.push_back(c);
    }
    for (size_t r = 0; r < csv->RowCount(); ++r) {
        std::string term(*csv->Get(r, static_cast<size_t>(key)));
        if (term.empty()) continue;
        std::vector<std::string> cells;
        cells.reserve(columns.size());
        // A short row reads as empty text here, so every term gets exactly one cell per language
        // and Cell can index without a size check.
        for (size_t c : columns) cells.emplace_back(*csv->Get(r, c));
        // When a term appears twice, the later row wins.
        t.byTerm.insert_or_assign(std::move(term), std::move(cells));
    }
    return t;
}

void EnsureLoaded() {
    State& s = S();
    if (s.loaded) return;
    // Set before loading, so a missing table is logged once and not looked for on each lookup.
    s.loaded = true;
    auto asset = Resources::Load<TextAsset>(Localization::TABLE_PATH);
    if (!asset) {
        Log::Error(std::string("localisation: no translations table at \"") + Localization::TABLE_PATH +
                   "\"; terms are not translated");
        return;
    }
    Localization::LoadTable(asset->text, Localization::TABLE_PATH);
}

// An exact match ignoring case and '_' versus '-' wins, then the first column with the same main
// language. For Chinese the script must agree too, and a column in the other script is only the
// last resort: with {"en", "zh-CN", "zh-TW"}, "zh-HK" passes over 1 and returns 2, but returns 1
// if "zh-TW" is absent.
int FindColumn(const std::vector<std::string>& languages, std::string_view code) {
    if (code.empty()) return -1;
    const std::string want = Lower(code);
    for (size_t i = 0; i < languages.size(); ++i)
        if (Lower(languages[i]) == want) return static_cast<int>(i);
    const std::vector<std::string> asked = Subtags(code);
    int sameMain = -1;
    for (size_t i = 0; i < languages.size(); ++i) {
        const std::vector<std::string> column = Subtags(languages[i]);
        if (column[0] != asked[0]) continue;
        // Simplified and Traditional Chinese are read apart; another region of a language is not.
        if (asked[0] == "zh" && IsTraditionalChinese(column) != IsTraditionalChinese(asked)) {
            if (sameMain < 0) sameMain = static_cast<int>(i);
            continue;
        }
        return static_cast<int>(i);
    }
    return sameMain;
}

int Column() {
    State& s = S();
    if (s.resolved) return s.column;
    int c = -1;
    for (const std::string& code : Localization::RequestedLanguages())
        if ((c = FindColumn(s.table.languages, code)) >= 0) break;
    // No requested language has a column, not even the fallback: the table's first language is
    // used.
    if (c < 0 && !s.table.languages.empty()) c = 0;
    s.column = c;
    s.resolved = true;
    return c;
}

// An empty cell counts as untranslated and is replaced by the fallback language's cell. Nullopt
// means the term is unknown, there is no column, or both cells are empty.
std::optional<std::string> Cell(std::string_view term, int column) {
    State& s = S();
    auto it = s.table.byTerm.find(std::string(term));
    if (it == s.table.byTerm.end() || column < 0) return std::nullopt;
    const auto& cells = it->second;
    if (!cells[static_cast<size_t>(column)].empty()) return cells[static_cast<size_t>(column)];
    const int en = FindColumn(s.table.languages, Localization::FALLBACK_LANGUAGE);
    if (en >= 0 && !cells[static_cast<size_t>(en)].empty()) return cells[static_cast<size_t>(en)];
    return std::nullopt;
}

} // namespace

std::string Localization::NormalizeCode(std::string_view locale) {
    // Drops the encoding and modifier of a POSIX locale name: "de_AT.UTF-8" ends up as "de-AT".
    // Without either, find_first_of gives npos and the whole text stays.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    std::string code(locale);
    for (char& c : code)
        if (c == '_') c = '-';
    return code;
}

std::vector<std::string> Localization::RequestedLanguages() {
    const State& s = S();
    std::vector<std::string> out;
    if (!s.chosen.empty()) out.push_back(s.chosen);
    for (const std::string& code : s.system)
        if (std::find(out.begin(), out.end(), code) == out.end()) out.push_back(code);
    out.push_back(FALLBACK_LANGUAGE);
    return out;
}

void Localization::SetLanguage(std::string code) {
    code = NormalizeCode(code);
    // Setting the same language again leaves the revision alone, so nothing is read again
    // needlessly.
    if (code == S().chosen) return;
    S().chosen = std::move(code);
    Changed();
}

std::string Localization::ChosenLanguage() { return S().chosen; }

void Localization::SetSystemLanguages(const std::vector<std::string>& codes) {
    std::vector<std::string> normal;
    for (const std::string& c : codes)
        if (std::string n = NormalizeCode(c); !n.empty()) normal.push_back(std::move(n));
    if (normal == S().system) return;
    S().system = std::move(normal);
    Changed();
}

std::string Localization::CurrentLanguage() {
    EnsureLoaded();
    const int c = Column();
    return c < 0 ? std::string() : S().table.languages[static_cast<size_t>(c)];
}

std::vector<std::string> Localization::Languages() {
    EnsureLoaded();
    return S().table.languages;
}

std::optional<std::string> Localization::MatchLanguage(const std::vector<std::string>& languages,
                                                       std::string_view code) {
    const int c = FindColumn(languages, NormalizeCode(code));
    if (c < 0) return std::nullopt;
    return languages[static_cast<size_t>(c)];
}

uint64_t Localization::Revision() {
    // Loading first puts the bump from the initial load into the number returned; otherwise the
    // first lookup would make it stale.
    EnsureLoaded();
    return S().revision;
}

std::optional<std::string> Localization::GetTranslation(std::string_view term) {
    EnsureLoaded();
    return Cell(term, Column());
}

std::optional<std::string> Localization::GetTranslationIn(std::string_view term, std::string_view language) {
    EnsureLoaded();
    // Ignores the player's preferences and leaves the settled column untouched. A language with no
    // matching column gives -1 and so nullopt, without trying the fallback.
    return Cell(term, FindColumn(S().table.languages, NormalizeCode(language)));
}

std::string Localization::GetTranslationOr(std::string_view term, std::string_view fallback) {
    auto t = GetTranslation(term);
    return t ? *t : std::string(fallback);
}

bool Localization::LoadTable(std::string_view csvText, std::string_view source) {
    std::string error;
    auto table = Build(csvText, &error);
    State& s = S();
    s.loaded = true;
    // A broken table leaves the previous one and the revision as they were.
    if (!table) {
        Log::Error("localisation: translations table \"" + std::string(source) + "\" is broken: " + error);
        return false;
    }
    s.table = std::move(*table);
    Changed();
    return true;
}

std::optional<std::vector<std::string>> Localization::LanguagesOf(std::string_view csvText, std::string* error) {
    auto table = Build(csvText, error);
    if (!table) return std::nullopt;
    return std::move(table->languages);
}

} // namespace engine
