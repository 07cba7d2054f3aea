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
