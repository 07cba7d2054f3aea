/*
 * Sends each line to as many as three places in turn: the sink, stderr unless quiet, and the log
 * file. Info and Error meet in Write, and all settings live in the one LogState. While lines are
 * held, those for the file gather in memory, whether or not a file is set yet, until
 * ReleaseFileLines.
 */
#include "platform/Log.h"

#include "platform/RotatingFile.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <vector>

namespace {
struct LogState {
    std::unique_ptr<RotatingFile> file;
    bool quiet = false;
    Log::Sink sink;
    bool holding = false;
    std::vector<std::string> held;
};
LogState& State() {
    static LogState state;
    return state;
}

// "2026-12-25 17:24:56 I text" in local time.
std::string FileLine(bool isError, std::string_view line) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::string out = std::string(stamp) + (isError ? " E " : " I ");
    out.append(line);
    out += '\n';
    return out;
}

void Write(bool isError, std::string_view line) {
    auto& s = State();
    if (s.sink) s.sink(isError, line);
    if (!s.quiet) (isError ? std::cerr << "error: " : std::cerr) << line << '\n';
    // The stamp is made here in both cases, so a held line keeps the time it was logged, not that
    // of its release.
    if (s.holding)
        s.held.push_back(FileLine(isError, line));
    else if (s.file)
        s.file->Write(FileLine(isError, line));
}
} // namespace

void Log::Info(std::string_view line) {
    Write(false, line);
}

void Log::Error(std::string_view line) {
    Write(true, line);
}

void Log::SetFile(const std::filesystem::path& path, std::size_t maxBytes, std::size_t keptFiles) {
    auto& s = State();
    // The old file is closed first, so after an empty path or a failed open there is no log file.
    s.file.reset();
    if (path.empty()) return;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    auto file = std::make_unique<RotatingFile>(path, maxBytes, keptFiles);
    if (!file->Open()) {
        std::cerr << "error: cannot write the log " << path.string() << ": " << std::strerror(errno) << '\n';
        return;
    }
    s.file = std::move(file);
}

void Log::HoldFileLines() {
    State().holding = true;
}

void Log::ReleaseFileLines(bool write) {
    auto& s = State();
    s.holding = false;
    if (write && s.file)
        for (const auto& line : s.held)
            s.file->Write(line);
    // Held lines end here in every case, also when write is true but no file is set.
    s.held.clear();
}

void Log::SetQuiet(bool quiet) {
    State().quiet = quiet;
}

Log::Sink Log::SetSink(Sink sink) {
    auto old = std::move(State().sink);
    State().sink = std::move(sink);
    return old;
}
