/*
 * Splits comma-separated text into records in one pass over its characters. Characters gather in
 * `field`, endField moves that into `row`, and endRow moves the row into the table. The flags tell
 * whether a quote is open, was just closed, or would stand in the middle of a field.
 */
#include "services/CsvTable.h"

std::optional<CsvTable> CsvTable::Parse(std::string_view text, std::string& error) {
    // Left in place, the mark would become part of the first field and spoil a comparison with a
    // header.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    CsvTable table;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;    // inside quotes
    bool wasQuoted = false; // the field began with a quote that is now closed
    bool fieldStarted = false;
    int line = 1;
    int quoteLine = 0;
    auto endField = [&] {
        row.push_back(std::move(field));
        // A moved-from string has unspecified content, so it is cleared before the next field
        // gathers in it.
        field.clear();
        wasQuoted = false;
        fieldStarted = false;
    };
    auto endRow = [&] {
        endField();
        // A blank line is no record.
        if (!(row.size() == 1 && row.front().empty())) table.rows.push_back(std::move(row));
        row.clear();
    };
    auto fail = [&](int at, std::string_view what) {
        error = "line " + std::to_string(at) + ": " + std::string(what);
        return std::nullopt;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                // Two quotes in a row stand for one: "a""b" in the text gives a"b.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                    wasQuoted = true;
                }
            } else {
                // Line breaks inside quotes count too, so that later messages name the right line.
                if (c == '\n') ++line;
                field += c;
            }
            continue;
        }
        if (c == ',') {
            endField();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endRow();
            ++line;
        } else if (c == '"') {
            if (fieldStarted || wasQuoted) return fail(line, "a quote inside a field that is not quoted");
            quoted = true;
            fieldStarted = true;
            // An unclosed quote shows only at the end of the text, so its opening line is kept for
            // the message.
            quoteLine = line;
        } else {
            if (wasQuoted) return fail(line, "text after the closing quote of a field");
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted) return fail(quoteLine, "a quoted field is never closed");
    // Ends a last record that has no line break. A text ending in "a," still gets its empty second
    // field, because `row` is not empty.
    if (fieldStarted || wasQuoted || !row.empty()) endRow();
    return table;
}
