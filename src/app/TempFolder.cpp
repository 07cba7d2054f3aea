/*
 * Creates a uniquely named folder through the system and reports a failure as an empty path.
 */
#include "app/TempFolder.h"

#include <cstdlib>
#include <string>

std::filesystem::path MakeTempFolder(std::string_view prefix) {
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec) return {};
    std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
    // mkdtemp replaces the six X's in the string's own buffer, so pattern then holds the final
    // path.
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}
