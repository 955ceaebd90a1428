/*
 * Looks up translated texts in one table held per engine. The first lookup goes through
 * EnsureLoaded(), which loads the text asset and hands it to LoadTable(); Build() turns the CSV
 * into a map from term to one cell per language. Column() picks the language column from
 * RequestedLanguages() and caches it until the request or the table changes. GetTranslation()
 * combines the two and tries the English column when the chosen cell is empty.
 */
#include "engine/data/Localization.h"

#include "engine/assets/Resources.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Log.h"
#include "engine/data/CsvTable.h"

#include <cctype>
#include <cstdlib>
#include <unordered_map>

namespace engine {
namespace {

struct Table {
    std::vector<std::string> languages;                               // column names after Key
    // Build() gives each vector exactly one cell per entry of `languages`, in the same order, so a
    // column index is valid for both.
    std::unordered_map<std::string, std::vector<std::string>> byTerm; // term -> cells per language
};

struct State {
    bool loaded = false; // a load was attempted (a missing table is not retried every lookup)
    Table table;
    std::string setting;
    std::string resolvedFor; // the requested languages `column` was resolved for
    int column = -1;         // index into table.languages
    bool resolved = false;
};

// The running engine's.
const EngineLocal<State> gState;

State& S() { return gState.get(); }

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : out)
        if (c == '_') c = '-';
    return out;
}

std::string MainPart(std::string_view code) { return Lower(code.substr(0, code.find_first_of("-_"))); }

std::optional<Table> Build(std::string_view text, std::string* error) {
    auto csv = CsvTable::Parse(text, error);
    if (!csv) return std::nullopt;
    const int key = csv->ColumnIndex(Localization::KEY_COLUMN);
    if (key < 0) {
        *error = std::string("no \"") + Localization::KEY_COLUMN + "\" column";
        return std::nullopt;
    }
    Table t;
    // Maps a language index to its CSV column, as the two differ once Key or a nameless column is
    // skipped: the header Key,,en,zh gives languages {en, zh} and columns {2, 3}.
    std::vector<size_t> columns;
    for (size_t c = 0; c < csv->Columns().size(); ++c) {
        if (static_cast<int>(c) == key || csv->Columns()[c].empty()) continue;
        t.languages.push_back(csv->Columns()[c]);
        columns.push_back(c);
    }
    for (size_t r = 0; r < csv->RowCount(); ++r) {
        std::string term(*csv->Get(r, static_cast<size_t>(key)));
        if (term.empty()) continue;
        std::vector<std::string> cells;
        for (size_t c : columns) cells.emplace_back(*csv->Get(r, c));
        // When a term appears twice, the later row wins.
        t.byTerm.insert_or_assign(std::move(term), std::move(cells));
    }
    return t;
}

void EnsureLoaded() {
    State& s = S();
    if (s.loaded) return;
    s.loaded = true;
    auto asset = Resources::Load<TextAsset>(Localization::TABLE_PATH);
    if (!asset) {
        Log::Error(std::string("localisation: no translations table at \"") + Localization::TABLE_PATH +
                   "\"; terms are not translated");
        return;
    }
    Localization::LoadTable(asset->text, Localization::TABLE_PATH);
}

int FindColumn(const std::vector<std::string>& languages, std::string_view code) {
    if (code.empty()) return -1;
    const std::string want = Lower(code);
    // Full codes are tried across the whole table before main parts; with columns zh-CN and zh-TW,
    // asking for zh-TW must not stop at zh-CN.
    for (size_t i = 0; i < languages.size(); ++i)
        if (Lower(languages[i]) == want) return static_cast<int>(i);
    const std::string main = MainPart(code);
    for (size_t i = 0; i < languages.size(); ++i)
        if (MainPart(languages[i]) == main) return static_cast<int>(i);
    return -1;
}

int Column() {
    State& s = S();
    const std::vector<std::string> requested = Localization::RequestedLanguages();
    std::string key;
    // The request is rebuilt on each call and compared as one string ("de:en:"), so a changed
    // environment variable is noticed without anyone resetting the cache.
    for (const auto& r : requested) key += r + ":";
    if (s.resolved && s.resolvedFor == key) return s.column;
    int c = -1;
    for (size_t i = 0; i < requested.size() && c < 0; ++i) c = FindColumn(s.table.languages, requested[i]);
    if (c < 0) c = FindColumn(s.table.languages, Localization::FALLBACK_LANGUAGE);
    if (c < 0 && !s.table.languages.empty()) c = 0;
    s.column = c;
    s.resolvedFor = key;
    s.resolved = true;
    return c;
}

} // namespace

std::string Localization::NormalizeCode(std::string_view locale) {
    // Cutting the suffix first lets "C.UTF-8" be recognised as "C".
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    std::string code(locale);
    for (char& c : code)
        if (c == '_') c = '-';
    return code;
}

std::vector<std::string> Localization::RequestedLanguages() {
    State& s = S();
    if (!s.setting.empty()) return {s.setting};
    // LANGUAGE is a list of preferences ("de:en"); the others hold one locale name.
    std::vector<std::string> out;
    // Earlier variables rank higher, and later ones still add theirs: with just LANGUAGE=fr:de and
    // LANG=en_US.UTF-8 set, the list is fr, de, en-US.
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (!value || !*value) continue;
        std::string_view list(value);
        for (;;) {
            const size_t colon = list.find(':');
            std::string code = NormalizeCode(list.substr(0, colon));
            if (!code.empty()) out.push_back(std::move(code));
            if (colon == std::string_view::npos) break;
            list.remove_prefix(colon + 1);
        }
    }
    if (out.empty()) out.push_back(FALLBACK_LANGUAGE);
    return out;
}

std::string Localization::RequestedLanguage() { return RequestedLanguages().front(); }

void Localization::SetLanguage(std::string code) {
    // "C" and "POSIX" normalise to empty, so they too mean following the environment.
    S().setting = NormalizeCode(code);
    S().resolved = false;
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

std::optional<std::string> Localization::GetTranslation(std::string_view term) {
    EnsureLoaded();
    State& s = S();
    auto it = s.table.byTerm.find(std::string(term));
    if (it == s.table.byTerm.end()) return std::nullopt;
    const int c = Column();
    if (c < 0) return std::nullopt;
    const auto& cells = it->second;
    if (!cells[static_cast<size_t>(c)].empty()) return cells[static_cast<size_t>(c)];
    // May find a regional column such as en-US. It can also be the column just tried, in which
    // case the cell is empty again and the result is nullopt.
    const int en = FindColumn(s.table.languages, FALLBACK_LANGUAGE);
    if (en >= 0 && !cells[static_cast<size_t>(en)].empty()) return cells[static_cast<size_t>(en)];
    return std::nullopt;
}

std::string Localization::GetTranslationOr(std::string_view term, std::string_view fallback) {
    auto t = GetTranslation(term);
    return t ? *t : std::string(fallback);
}

bool Localization::LoadTable(std::string_view csvText, std::string_view source) {
    std::string error;
    auto table = Build(csvText, &error);
    State& s = S();
    // Set even for a broken table, so that a broken asset is not parsed again on each lookup. A
    // table given here before the first lookup also keeps the asset from being loaded over it.
    s.loaded = true;
    if (!table) {
        Log::Error("localisation: translations table \"" + std::string(source) + "\" is broken: " + error);
        return false;
    }
    s.table = std::move(*table);
    // The cached column is an index into the old table's languages, which the new table may order
    // differently.
    s.resolved = false;
    return true;
}

} // namespace engine
