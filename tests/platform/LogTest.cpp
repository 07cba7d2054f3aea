/*
 * Drives the logger against files in a temporary directory and reads them back from disk to check
 * the line format, recovery after a refused write, and rotation. The logger's settings are static,
 * so the fixture sets them before each test and resets them after.
 */
#include "platform/Log.h"

#include "ChildProcess.h"
#include "TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <sstream>

namespace {
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LogTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::SetQuiet(true); }
    // Runs before the fixture's members are destroyed, so the logger gets an empty path while the
    // directory still exists.
    void TearDown() override {
        Log::SetFile({});
        Log::SetQuiet(false);
    }
    TempDir dir;
    // Must stay declared after dir, which its initializer reads.
    fs::path file = dir / "logs" / "game.log";
};

TEST_F(LogTest, LinesCarryTheirKindAndReachTheFileAtOnce) {
    Log::SetFile(file);
    Log::Info("coins 500");
    Log::Error("cannot save");
    // Read with the log still set to this file: a line held back in a buffer would be missing
    // here.
    const std::string text = ReadFile(file);
    EXPECT_NE(text.find(" I coins 500\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" E cannot save\n"), std::string::npos) << text;
}

TEST_F(LogTest, AWriteTheDiskRefusedDoesNotStopLaterLines) {
    const int status = ExitStatusOf([&] {
        Log::SetQuiet(true);
        Log::SetFile(file);
        Log::Info("before the disk filled up");
        rlimit limit{};
        // Read before it is lowered, so that the old limit can be put back below.
        getrlimit(RLIMIT_FSIZE, &limit);
        // Room for the start of the next line only, as a disk that fills up in its middle.
        if (!LimitFileSize(fs::file_size(file) + 13)) return 11;
        Log::Info(std::string(4000, 'x'));
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 12;
        Log::Info("after the disk had room again");
        return 0;
    });
    ASSERT_EQ(status, 0);
    const std::string text = ReadFile(file);
    EXPECT_NE(text.find("before the disk filled up"), std::string::npos);
    EXPECT_NE(text.find("after the disk had room again"), std::string::npos) << text;
    // The refused line is left out whole: every line starts with its time and kind.
    const std::regex whole(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [IE] [^\n]*)");
    // Thirteen bytes end just after the hour, so a leftover piece would run into the next line and
    // fail the match.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(std::regex_match(line, whole)) << "a torn line: " << line.substr(0, 60);
}

TEST_F(LogTest, TheFileRotatesAndKeepsABoundedNumberOfOldOnes) {
    Log::SetFile(file, 4096, 2);
    // A line takes about 132 bytes, so 300 lines need some 39,000, far more than three files of
    // 4096 can hold.
    for (int i = 0; i < 300; ++i)
        Log::Info("line " + std::to_string(i) + " " + std::string(100, 'a'));
    const fs::path first = dir / "logs" / "game.1.log", second = dir / "logs" / "game.2.log";
    ASSERT_TRUE(fs::exists(first));
    ASSERT_TRUE(fs::exists(second));
    EXPECT_FALSE(fs::exists(dir / "logs" / "game.3.log"));
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir / "logs")) {
        ++files;
        EXPECT_LE(fs::file_size(e.path()), 4096u) << e.path();
    }
    EXPECT_EQ(files, 3u);
    EXPECT_NE(ReadFile(file).find("line 299 "), std::string::npos)
        << "the newest lines are in the file itself";
}
} // namespace
