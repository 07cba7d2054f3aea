#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The whole content of a file as bytes; none when it cannot be opened or read.
[[nodiscard]] std::optional<std::string> ReadTextFile(const std::filesystem::path& path);
