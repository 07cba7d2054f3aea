/*
 * Runs the game headless for two frames with a language option, then reads the choice from the
 * save on disk. The steps share one folder and depend on their order, since each looks at what the
 * runs before it stored.
 */
#include "app/CommandLine.h"
#include "app/GameRunner.h"
#include "platform/Log.h"
#include "platform/SqliteStore.h"
#include "platform/TempDir.h"

#include <gtest/gtest.h>

namespace {
// The store closes on return, so the next run can open the same file.
std::string StoredLanguage(const std::filesystem::path& dir) {
    auto opened = SqliteStore::Open(dir / "sortopolis.db");
    return opened.store ? opened.store->GetString("current_language") : "(no store)";
}

int PlayWithLanguage(const std::filesystem::path& dir, const std::string& lang) {
    AppOptions o;
    o.dataDir = dir;
    o.lang = lang;
    o.headless = true;
    o.frames = 2;
    return RunGame(o);
}
} // namespace

TEST(LanguageOption, TheLanguageAskedForIsKeptAndAnUnknownOneIsRefused) {
    Log::SetQuiet(true);
    TempDir dir;
    ASSERT_EQ(PlayWithLanguage(dir.path, "ru"), 0);
    EXPECT_EQ(StoredLanguage(dir.path), "ru");
    ASSERT_EQ(PlayWithLanguage(dir.path, ""), 0);
    EXPECT_EQ(StoredLanguage(dir.path), "ru") << "without --lang the saved choice stays";

    testing::internal::CaptureStderr();
    // A refused language has its own exit code, 2, and must leave the stored one alone.
    EXPECT_EQ(PlayWithLanguage(dir.path, "xx"), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unknown language 'xx' for --lang: choose one of en, ru\n");
    EXPECT_EQ(StoredLanguage(dir.path), "ru") << "a refused code changes nothing";
    ASSERT_EQ(PlayWithLanguage(dir.path, "en"), 0);
    EXPECT_EQ(StoredLanguage(dir.path), "en");
}
