#include "platform/Log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;

// The log file, written a whole line at a time: a line the disk takes only in part is cut off
// again, so the next line never starts in the middle of another.
class LogFile {
  public:
    LogFile(fs::path path, std::size_t maxBytes, std::size_t keptFiles)
        : path(std::move(path)), maxBytes(maxBytes), keptFiles(keptFiles) {}
    ~LogFile() { Close(); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool Open() {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        struct stat st {};
        size = fd >= 0 && fstat(fd, &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
        return fd >= 0;
    }

    void Write(const std::string& line) {
        if (size > 0 && size + line.size() > maxBytes) Rotate();
        if (fd < 0) return;
        std::size_t done = 0;
        while (done < line.size()) {
            const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                // Refused (a full disk): what went in of the line goes again, the line is lost.
                if (done > 0 && ftruncate(fd, static_cast<off_t>(size)) != 0) size += done;
                return;
            }
        }
        size += done;
    }

  private:
    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    [[nodiscard]] fs::path Numbered(std::size_t n) const {
        return path.parent_path() /
               (path.stem().string() + "." + std::to_string(n) + path.extension().string());
    }
    // game.log becomes game.1.log, game.1.log game.2.log …; the oldest beyond keptFiles goes.
    void Rotate() {
        Close();
        std::error_code ec;
        if (keptFiles == 0) {
            fs::remove(path, ec);
        } else {
            for (std::size_t n = keptFiles; n > 1; --n)
                if (fs::exists(Numbered(n - 1), ec)) fs::rename(Numbered(n - 1), Numbered(n), ec);
            fs::rename(path, Numbered(1), ec);
        }
        Open();
    }

    fs::path path;
    std::size_t maxBytes;
    std::size_t keptFiles;
    int fd = -1;
    std::size_t size = 0;
};

struct LogState {
    std::unique_ptr<LogFile> file;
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
    s.file.reset();
    if (path.empty()) return;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    auto file = std::make_unique<LogFile>(path, maxBytes, keptFiles);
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
