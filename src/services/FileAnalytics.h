#pragma once

#include "platform/RotatingFile.h"
#include "platform/services/AnalyticsService.h"

#include <cstdint>
#include <filesystem>
#include <thread>

// The local analytics service: every event is appended as one JSON line (wall time, name,
// parameters) to a file. When the file would pass `maxBytes`, it is moved to NAME.1.jsonl (the
// previous such file is dropped) and a new one begins. The file stays open while the service
// lives and each event is written to it at once. The readiness check opens the file for appending
// on a background thread.
class FileAnalytics : public AnalyticsService {
  public:
    static constexpr std::uintmax_t DefaultMaxBytes = 1024 * 1024;

    explicit FileAnalytics(std::filesystem::path file, std::uintmax_t maxBytes = DefaultMaxBytes);
    ~FileAnalytics() override;
    FileAnalytics(const FileAnalytics&) = delete;
    FileAnalytics& operator=(const FileAnalytics&) = delete;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onMainThread) override;
    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, std::string_view parameter, std::int64_t value) override;
    void LogEvent(std::string_view name, std::string_view parameter, std::string_view value) override;

    [[nodiscard]] const std::filesystem::path& File() const { return file; }
    [[nodiscard]] std::filesystem::path RotatedFile() const;

  private:
    void Append(const std::string& line);

    std::filesystem::path file;
    RotatingFile out;
    std::thread check;
};
