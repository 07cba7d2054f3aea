/*
 * Appends lines to a file and renames it aside when the next line would pass the size limit. Write
 * opens the file on demand, rotates if needed and then writes, while size follows the file's
 * length so that it is asked of the system only on opening.
 */
#include "platform/RotatingFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

RotatingFile::RotatingFile(fs::path p, std::size_t max, std::size_t kept)
    : path(std::move(p)), maxBytes(max), keptFiles(kept) {}

RotatingFile::~RotatingFile() {
    Close();
}

bool RotatingFile::Open() {
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    struct stat st {};
    size = fd >= 0 && fstat(fd, &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
    return fd >= 0;
}

bool RotatingFile::Write(const std::string& line) {
    if (fd < 0 && !Open()) return false;
    // With a limit of 100 and 90 bytes written, a line of 10 fits and one of 11 rotates. An empty
    // file takes a line of any length, since rotating would gain no room.
    if (size > 0 && size + line.size() > maxBytes) Rotate();
    if (fd < 0) return false;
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
            return false;
        }
    }
    size += done;
    return true;
}

void RotatingFile::Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

fs::path RotatingFile::Numbered(std::size_t n) const {
    return path.parent_path() / (path.stem().string() + "." + std::to_string(n) + path.extension().string());
}

// game.log becomes game.1.log, game.1.log game.2.log …; the oldest beyond keptFiles goes.
void RotatingFile::Rotate() {
    Close();
    std::error_code ec;
    if (keptFiles == 0) {
        fs::remove(path, ec);
    } else {
        // Highest number first, so each rename frees the name the next one needs: with three kept,
        // .2 replaces .3, then .1 becomes .2.
        for (std::size_t n = keptFiles; n > 1; --n)
            if (fs::exists(Numbered(n - 1), ec)) fs::rename(Numbered(n - 1), Numbered(n), ec);
        fs::rename(path, Numbered(1), ec);
    }
    // Reads the size afresh, so if the rename failed, appending goes on with the old file's true
    // length.
    Open();
}
