#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// Diagnostic lines: information and errors, to stderr and to a log file, each written whole (a
// full disk loses lines, never half of one). Never shown to the player; nothing depends on it
// except tests, which may capture lines.
class Log {
  public:
    static void Info(std::string_view line);
    static void Error(std::string_view line);
    // Appends to this file from now on (created with its folder when missing); an empty path
    // closes it. When the file grows beyond maxBytes it becomes <stem>.1<ext>, the older ones
    // move up and the oldest beyond keptFiles is deleted.
    static void SetFile(const std::filesystem::path& path, std::size_t maxBytes = 1 << 20,
                        std::size_t keptFiles = 3);
    // Lines for the file wait in memory until ReleaseFileLines(): written then to the file set by
    // that time, or dropped (a second copy of the game, refused, must not write into the log of
    // the running one).
    static void HoldFileLines();
    static void ReleaseFileLines(bool write);
    static void SetQuiet(bool quiet); // no stderr echo (tests, benchmarks)
    using Sink = std::function<void(bool isError, std::string_view line)>;
    // Replaces the capture sink (empty to remove); returns the previous one.
    static Sink SetSink(Sink sink);
};
