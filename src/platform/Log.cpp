#include "platform/Log.h"

#include <iostream>
#include <memory>
#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

namespace {
struct LogState {
    std::shared_ptr<spdlog::logger> file;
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
    if (s.file) s.file->log(isError ? spdlog::level::err : spdlog::level::info, line);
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
    s.file.reset();
    if (path.empty()) return;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    try {
        auto sink =
            std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path.string(), maxBytes, keptFiles);
        s.file = std::make_shared<spdlog::logger>("sortopolis", std::move(sink));
    } catch (const spdlog::spdlog_ex& e) {
        std::cerr << "error: cannot write the log " << path.string() << ": " << e.what() << '\n';
        return;
    }
    s.file->set_pattern("%Y-%m-%d %H:%M:%S %L %v");
    s.file->flush_on(spdlog::level::info);
    // A line the disk refuses is lost; the next one is tried afresh.
    s.file->set_error_handler([](const std::string&) {});
}

void Log::SetQuiet(bool quiet) {
    State().quiet = quiet;
}

Log::Sink Log::SetSink(Sink sink) {
    auto old = std::move(State().sink);
    State().sink = std::move(sink);
    return old;
}
