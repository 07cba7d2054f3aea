#include "platform/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace {
struct LogState {
    std::ofstream file;
    bool quiet = false;
    Log::Sink sink;
};
LogState& State() {
    static LogState state;
    return state;
}

void Write(bool isError, std::string_view line) {
    auto& s = State();
    if (s.sink) s.sink(isError, line);
    if (!s.quiet) (isError ? std::cerr << "error: " : std::cerr) << line << '\n';
    if (s.file.is_open()) {
        s.file << (isError ? "E " : "I ") << line << '\n';
        s.file.flush();
    }
}
} // namespace

void Log::Info(std::string_view line) { Write(false, line); }

void Log::Error(std::string_view line) { Write(true, line); }

void Log::SetFile(const std::filesystem::path& path) {
    auto& s = State();
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    s.file.close();
    s.file.open(path, std::ios::app);
}

void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

Log::Sink Log::SetSink(Sink sink) {
    auto old = std::move(State().sink);
    State().sink = std::move(sink);
    return old;
}
