/*
 * Feeds small CSV texts to CsvTable at two levels: ParseRecords, which yields raw records with the
 * header as the first one, and Parse, which yields a table read by row number and column name.
 * Broken quoting has to fail with a message instead of giving partial data, while rows of uneven
 * length are accepted.
 */
#include "engine/data/CsvTable.h"

#include <gtest/gtest.h>

using engine::CsvTable;
using Records = std::vector<CsvTable::Record>;

TEST(CsvTable, RecordsFromQuotedAndPlainFields) {
    // The byte order mark stands in a literal of its own because a hex escape runs on through
    // following hex digits and would swallow the a. Both the mark alone and no text at all give
    // zero records, not one empty record.
    const std::pair<std::string, Records> cases[] = {
        {"a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}}, // CRLF
        {"\xEF\xBB\xBF"
         "a,b\n1,2",
         {{"a", "b"}, {"1", "2"}}},                                     // BOM, no final newline
        {"a\n\"x, y\"\n", {{"a"}, {"x, y"}}},                           // comma inside quotes
        {"a\n\"say \"\"hi\"\"\"\n", {{"a"}, {"say \"hi\""}}},           // doubled quotes
        {"a,b\n\"two\nlines\",z\n", {{"a", "b"}, {"two\nlines", "z"}}}, // newline inside quotes
        {"a,b\n\"cr\r\nlf\",z\r\n", {{"a", "b"}, {"cr\r\nlf", "z"}}},   // kept as written
        {"a,b,c\n,,\n", {{"a", "b", "c"}, {"", "", ""}}},               // empty fields
        {"a\n\"\"\n", {{"a"}, {""}}},                                   // quoted empty is a row
        {"a\n\n\n1\n\n", {{"a"}, {"1"}}},                               // blank lines skipped
        {"a\n5\" screen\n", {{"a"}, {"5\" screen"}}},                   // stray quote kept
        {"k,zh\n最佳,最佳：\n", {{"k", "zh"}, {"最佳", "最佳："}}},     // UTF-8 passes through
        {"", {}},
        {"\xEF\xBB\xBF", {}},
        {"a,b\n1,2,", {{"a", "b"}, {"1", "2", ""}}}, // trailing comma
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        std::string error;
        auto records = CsvTable::ParseRecords(text, &error);
        ASSERT_TRUE(records) << error;
        EXPECT_EQ(*records, expected);
    }
}

TEST(CsvTable, BrokenQuotingIsAnErrorNamingTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"a,b\n1,\"open", "line 2: a quoted field is not closed"},
        {"a\n\"x\ny\nz", "line 2: a quoted field is not closed"},
        {"a,b\n\"x\"y,2", "line 2: text after the closing quote of a field"},
        {"a\n1\n2\n\"ok\" ,3", "line 4: text after the closing quote of a field"},
        {"\"", "line 1: a quoted field is not closed"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(CsvTable::Parse(text, &error));
        EXPECT_EQ(error, message);
    }
}

TEST(CsvTable, RowsAreReadByColumnName) {
    auto table = CsvTable::Parse("id,abbr,note\n0,K,thousand\n1,M\n2,B,x,extra\n");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Columns(), (CsvTable::Record{"id", "abbr", "note"}));
    // The header is not counted, so row 0 is the first line of data.
    ASSERT_EQ(table->RowCount(), 3u);
    EXPECT_EQ(table->Get(0, "abbr"), "K");
    EXPECT_EQ(table->Get(1, "note"), "") << "a short row reads empty fields";
    EXPECT_EQ(table->Get(2, "note"), "x") << "extra fields are ignored";
    // An unknown column or a row past the end gives nullopt, which keeps it distinct from the
    // empty string of a short row.
    EXPECT_EQ(table->Get(0, "missing"), std::nullopt);
    EXPECT_EQ(table->Get(3, "id"), std::nullopt);
    EXPECT_EQ(table->ColumnIndex("note"), 2);
    EXPECT_EQ(table->ColumnIndex(""), -1);
}
