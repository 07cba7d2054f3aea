#pragma once

#include "app/CommandLine.h"

#include <string>
#include <vector>

// The command line `sortopolis ARGS…` parsed.
inline CommandLineResult Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "sortopolis");
    std::vector<const char*> argv;
    for (const auto& a : args)
        argv.push_back(a.c_str());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The arguments as one line, to name a case of a table.
inline std::string Joined(const std::vector<std::string>& args) {
    std::string joined;
    for (const auto& a : args)
        joined += a + ' ';
    return joined;
}
