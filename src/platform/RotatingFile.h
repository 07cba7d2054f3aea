#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// A file appended to a whole line at a time and kept open between lines: a line the disk takes
// only in part is cut off again, so the next line never starts in the middle of another, and each
// line goes to the file as it is written (a kill loses at most the line being written). When a
// line would take the file beyond maxBytes, it becomes <stem>.1<ext>, the older ones move up and
// the oldest beyond keptFiles is deleted.
class RotatingFile {
  public:
    RotatingFile(std::filesystem::path path, std::size_t maxBytes, std::size_t keptFiles);
    ~RotatingFile();
    RotatingFile(const RotatingFile&) = delete;
    RotatingFile& operator=(const RotatingFile&) = delete;

    bool Open();
    // Opens the file first when it is not open (its folder may have come since); false when the
    // line could not be written whole.
    bool Write(const std::string& line);
    [[nodiscard]] std::filesystem::path Numbered(std::size_t n) const;

  private:
    void Close();
    void Rotate();

    std::filesystem::path path;
    std::size_t maxBytes;
    std::size_t keptFiles;
    int fd = -1;
    std::size_t size = 0;
};
