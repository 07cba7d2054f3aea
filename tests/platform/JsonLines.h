#pragma once

#include "platform/Json.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The records of a file of one JSON text per line; lines that do not parse are left out.
inline std::vector<Json> ReadJsonLines(const std::filesystem::path& file) {
    std::vector<Json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (auto j = ParseJson(line)) lines.push_back(*j);
    return lines;
}
