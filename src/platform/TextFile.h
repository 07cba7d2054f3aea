#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The whole file as text; none when it cannot be read.
[[nodiscard]] std::optional<std::string> ReadTextFile(const std::filesystem::path& file);

// Reads the file and parses its text with parse(text, error), which returns an optional record;
// the error then names the file. A file that cannot be read is an error too.
template <typename Parse>
auto ParseFile(const std::filesystem::path& file, std::string& error, Parse parse)
    -> decltype(parse(std::string_view{}, error)) {
    auto text = ReadTextFile(file);
    if (!text) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    auto parsed = parse(*text, error);
    if (!parsed) error = file.string() + ": " + error;
    return parsed;
}
