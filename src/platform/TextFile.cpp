/*
 * Copies a file's bytes into a string through a stream, in binary mode so that line ends stay
 * untouched.
 */
#include "platform/TextFile.h"

#include <fstream>
#include <sstream>

std::optional<std::string> ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}
