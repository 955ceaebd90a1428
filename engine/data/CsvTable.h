#pragma once
// A comma-separated table: the first record names the columns, the rest are rows read by
// column name.
//
//   auto table = CsvTable::Parse(text, &error);
//   for (size_t r = 0; r < table->RowCount(); ++r) use(table->Get(r, "abbr"));
//
// Fields may be quoted; a quoted field holds commas, line breaks and doubled quotes ("").
// Records end with LF or CRLF. A UTF-8 byte-order mark at the start is skipped. Lines that
// are completely empty are skipped. A quote that is never closed, or text right after a
// closing quote, is an error naming the line; a quote inside an unquoted field is kept as a
// plain character.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CsvTable {
public:
    using Record = std::vector<std::string>;

    /// The table in `text`, or nullopt with the reason (and line) in `error`.
    static std::optional<CsvTable> Parse(std::string_view text, std::string* error = nullptr);
    /// Every record of `text`, the header included, or nullopt with the reason in `error`.
    static std::optional<std::vector<Record>> ParseRecords(std::string_view text, std::string* error = nullptr);

    /// Column names in file order; empty for an empty text.
    const Record& Columns() const { return columns_; }
    size_t RowCount() const { return rows_.size(); }
    /// Position of the first column with this name, or -1.
    int ColumnIndex(std::string_view name) const;
    bool HasColumn(std::string_view name) const { return ColumnIndex(name) >= 0; }

    /// Field of data row `row` (0 is the first after the header) under `column`. Nullopt
    /// for an unknown column or row; a row shorter than the header reads "" in the rest.
    std::optional<std::string_view> Get(size_t row, std::string_view column) const;
    /// Field by positions, with the same rules.
    std::optional<std::string_view> Get(size_t row, size_t column) const;
    /// Data row `row` as read (may be shorter or longer than the header).
    const Record& Row(size_t row) const { return rows_.at(row); }

private:
    Record columns_;
    std::vector<Record> rows_;
};

} // namespace engine
