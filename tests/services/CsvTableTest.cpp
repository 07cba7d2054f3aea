/*
 * Checks CsvTable::Parse with two lists of cases: texts that must give exact rows, and texts with
 * broken quoting that must give an exact error. No header rule or key rule is tested at this
 * level, just fields and records.
 */
#include "services/CsvTable.h"

#include <gtest/gtest.h>

using Rows = std::vector<std::vector<std::string>>;

TEST(CsvTable, ReadsQuotedFieldsWithCommasLineBreaksAndQuotes) {
    struct Case {
        const char* name;
        std::string text;
        Rows rows;
    };
    // A blank line gives no record, but a line holding one comma gives two empty fields. A comma
    // at the end of a line adds an empty last field.
    const Case cases[] = {
        {"plain", "key,text\na,b\n", {{"key", "text"}, {"a", "b"}}},
        {"no final line break", "a,b", {{"a", "b"}}},
        {"comma inside quotes", "k,\"one, two\"\n", {{"k", "one, two"}}},
        {"line break inside quotes", "k,\"Moves\n{0}\"\nn,x\n", {{"k", "Moves\n{0}"}, {"n", "x"}}},
        {"doubled quote", "k,\"say \"\"hi\"\"\"\n", {{"k", "say \"hi\""}}},
        {"CRLF line ends", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"byte-order mark", "\xEF\xBB\xBFkey,text\n", {{"key", "text"}}},
        {"blank lines are no records", "a,b\n\n\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"empty fields", ",\na,\n\"\",b\n", {{"", ""}, {"a", ""}, {"", "b"}}},
        {"Cyrillic", "k,Ходы\n", {{"k", "Ходы"}}},
    };
    for (const auto& c : cases) {
        std::string error;
        auto t = CsvTable::Parse(c.text, error);
        // Stops at the first text that fails to parse, since the result is dereferenced next.
        ASSERT_TRUE(t) << c.name << ": " << error;
        EXPECT_EQ(t->rows, c.rows) << c.name;
    }
}

TEST(CsvTable, RefusesBrokenQuotingNamingTheLine) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"never closed", "a,b\nk,\"open\nmore\n", "line 2: a quoted field is never closed"},
        {"quote inside a plain field", "a,b\nk,ab\"c\n", "line 2: a quote inside a field that is not quoted"},
        {"text after the closing quote", "k,\"ab\"c\n", "line 1: text after the closing quote of a field"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(CsvTable::Parse(c.text, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}
