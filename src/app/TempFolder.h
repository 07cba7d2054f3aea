#pragma once

#include <filesystem>
#include <string_view>

// A fresh folder <system temporary folder>/<prefix>XXXXXX; empty when none could be made.
[[nodiscard]] std::filesystem::path MakeTempFolder(std::string_view prefix);
