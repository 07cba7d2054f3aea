#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Comma-separated text: records of fields, a field in double quotes may hold commas, line breaks
// and doubled quotes (""). Lines end in LF or CRLF; a byte-order mark at the start is skipped.
struct CsvTable {
    std::vector<std::vector<std::string>> rows;

    // None, with the line and the fault in `error`, for an unterminated quote or a quote that
    // stands inside an unquoted field or right after a closing quote.
    [[nodiscard]] static std::optional<CsvTable> Parse(std::string_view text, std::string& error);
};
