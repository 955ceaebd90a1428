/*
 * Splits comma-separated text into records in one pass and serves the fields by row and column.
 * Parse() runs ParseRecords(), then moves the first record into columns_ and the rest into rows_,
 * which both Get() overloads read. Rows are not padded or cut to the header's length when parsed,
 * so Get() evens out short ones on reading.
 */
#include "engine/data/CsvTable.h"

namespace engine {

std::optional<std::vector<CsvTable::Record>> CsvTable::ParseRecords(std::string_view text, std::string* error) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    std::vector<Record> records;
    Record record;
    std::string field;
    size_t line = 1;
    size_t i = 0;
    const size_t n = text.size();

    auto fail = [&](size_t atLine, const std::string& why) -> std::optional<std::vector<Record>> {
        if (error) *error = "line " + std::to_string(atLine) + ": " + why;
        return std::nullopt;
    };
    auto endRecord = [&] {
        record.push_back(std::move(field));
        // A moved-from string or vector holds an unspecified value, so it is cleared before being
        // filled again.
        field.clear();
        records.push_back(std::move(record));
        record.clear();
    };

    bool atFieldStart = true;
    bool pending = false; // something of the current record has been read
    while (i < n) {
        const char c = text[i];
        if (atFieldStart && c == '"') {
            const size_t openedAt = line;
            ++i;
            for (;;) {
                if (i >= n) return fail(openedAt, "a quoted field is not closed");
                const char q = text[i];
                if (q == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (q == '\n') ++line;
                field += q;
                ++i;
            }
            if (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
                return fail(line, "text after the closing quote of a field");
            atFieldStart = false;
            // Marks the record as started even when the quotes were empty, so a line holding just
            // "" is a record with one empty field and not a skipped blank line.
            pending = true;
            continue;
        }
        if (c == ',') {
            record.push_back(std::move(field));
            field.clear();
            atFieldStart = true;
            pending = true;
            ++i;
        } else if (c == '\r' || c == '\n') {
            // CRLF is taken as one line end, and a lone CR ends a line as well.
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            ++i;
            ++line;
            // A line with nothing on it is not a record with one empty field.
            if (pending) endRecord();
            atFieldStart = true;
            pending = false;
        } else {
            field += c;
            atFieldStart = false;
            pending = true;
            ++i;
        }
    }
    // The last record may lack a line end. After a final "a," the comma has left pending set, so
    // the empty second field is kept.
    if (pending) endRecord();
    return records;
}

std::optional<CsvTable> CsvTable::Parse(std::string_view text, std::string* error) {
    auto records = ParseRecords(text, error);
    if (!records) return std::nullopt;
    CsvTable table;
    if (records->empty()) return table;
    table.columns_ = std::move(records->front());
    table.rows_.assign(std::make_move_iterator(records->begin() + 1), std::make_move_iterator(records->end()));
    return table;
}

int CsvTable::ColumnIndex(std::string_view name) const {
    for (size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c] == name) return static_cast<int>(c);
    return -1;
}

std::optional<std::string_view> CsvTable::Get(size_t row, size_t column) const {
    if (row >= rows_.size() || column >= columns_.size()) return std::nullopt;
    const Record& r = rows_[row];
    if (column >= r.size()) return std::string_view();
    // The view points into this table's own string, so it must not outlive the table.
    return std::string_view(r[column]);
}

std::optional<std::string_view> CsvTable::Get(size_t row, std::string_view column) const {
    const int c = ColumnIndex(column);
    if (c < 0) return std::nullopt;
    return Get(row, static_cast<size_t>(c));
}

} // namespace engine
