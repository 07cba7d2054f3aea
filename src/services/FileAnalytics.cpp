/*
 * Writes analytics events as JSON lines to a rotating file. The LogEvent overloads start from
 * Record, add at most one parameter and write through Append on the calling thread. Only the
 * readiness check has a thread of its own, and its answer returns through the MainThreadQueue.
 */
#include "services/FileAnalytics.h"

#include "platform/DateTimeText.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/WallClock.h"

#include <fstream>

namespace {
Json Record(std::string_view name) {
    Json j;
    j["time"] = FormatDateTime(Clock().Now());
    j["name"] = std::string(name);
    j["parameters"] = Json::object();
    return j;
}
} // namespace

FileAnalytics::FileAnalytics(std::filesystem::path f, std::uintmax_t max)
    : file(std::move(f)), out(file, max, 1) {}

FileAnalytics::~FileAnalytics() {
    // Destroying a joinable std::thread ends the program, so the check is waited for.
    if (check.joinable()) check.join();
}

std::filesystem::path FileAnalytics::RotatedFile() const {
    return out.Numbered(1);
}

void FileAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onMainThread) {
    // Assigning over a joinable thread would end the program too; a second check waits for the
    // first.
    if (check.joinable()) check.join();
    // Captures copies and not `this`, so the thread touches no member.
    check = std::thread([path = file, cb = std::move(onMainThread)] {
        std::error_code ec;
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
        // Append mode creates a missing file and keeps existing lines. A folder that could not be
        // made shows here as a failed open.
        std::ofstream out(path, std::ios::app | std::ios::binary);
        const DependencyStatus status =
            out ? DependencyStatus::Available : DependencyStatus::UnavailableMissing;
        MainThreadQueue::Get().Post([cb, status] {
            if (cb) cb(status);
        });
    });
}

void FileAnalytics::LogEvent(std::string_view name) {
    Append(DumpJson(Record(name)));
}

void FileAnalytics::LogEvent(std::string_view name, std::string_view parameter, std::int64_t value) {
    Json j = Record(name);
    j["parameters"][std::string(parameter)] = value;
    Append(DumpJson(j));
}

void FileAnalytics::LogEvent(std::string_view name, std::string_view parameter, std::string_view value) {
    Json j = Record(name);
    j["parameters"][std::string(parameter)] = std::string(value);
    Append(DumpJson(j));
}

void FileAnalytics::Append(const std::string& line) {
    if (!out.Write(line + '\n')) Log::Error("analytics: cannot write " + file.string());
}
