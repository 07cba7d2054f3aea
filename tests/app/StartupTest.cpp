#include "app/CommandLine.h"
#include "app/GameRunner.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/MediaLibraries.h"
#include "platform/SqliteStore.h"
#include "platform/TempDir.h"
#include "platform/render/AssetRoot.h"
#include "player/MatchPlayer.h"
#include "ui/MatchScene.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A copy of the shipped content beside the shipped art, for the game to start from.
class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::copy(std::filesystem::path(RM_SOURCE_ROOT) / "content", dir / "content",
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directory_symlink(std::filesystem::path(RM_SOURCE_ROOT) / "assets",
                                                  dir / "assets");
        MatchScene::Unload();
        Log::SetQuiet(true); // stderr holds only what the game tells the player
    }
    void TearDown() override {
        Log::SetQuiet(false);
        MatchScene::Unload();
        SetAssetRoot(savedRoot);
        MatchPlayer::CurrentLevel = 0;
        Log::SetSink({});
    }

    // Changes one content file as JSON.
    void Change(const std::string& file, const std::function<void(Json&)>& change) {
        Json j = ParseJson(ReadText(dir / "content" / file)).value();
        change(j);
        std::ofstream(dir / "content" / file) << DumpJson(j, 2);
    }

    // Starts the game headless on the copy for a few frames; the exit code and what it told.
    int Start(std::string& told, const std::filesystem::path& screenshot = {}) {
        AppOptions options;
        options.dataDir = dir / "data";
        options.root = dir.path;
        options.headless = true;
        options.frames = 3;
        options.screenshot = screenshot;
        ::testing::internal::CaptureStderr();
        const int code = RunGame(options);
        told = ::testing::internal::GetCapturedStderr();
        return code;
    }

    TempDir dir;
    std::filesystem::path savedRoot = AssetRoot();
};
} // namespace

// Every content and settings file fails the same way: the game stops before it plays, names the
// file and the field, and exits with 1.
TEST_F(StartupTest, EveryBadFileStopsTheGameWithOneMessage) {
    struct Case {
        const char* file;
        std::function<void(Json&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"catalogue.json", [](Json& j) { j["matchObjects"][0]["canUseAsTarget"] = "yes"; },
         "content/catalogue.json: matchObjects[0].canUseAsTarget: must be true or false"},
        {"levels/level_03.json", [](Json& j) { j["levelMission"]["scoreTarget"] = 1500; },
         "content/levels/level_03.json: levelMission.scoreTarget: 1500 can never be reached: no collection "
         "adds score, so the level could not be won"},
        {"board_settings.json", [](Json& j) { j["fastAut"] = true; },
         "content/board_settings.json: fastAut: unknown field"},
        {"profile_settings.json", [](Json& j) { j["maxLifesCount"] = 0; },
         "content/profile_settings.json: maxLifesCount: 0 is not in 1..2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string original = ReadText(dir / "content" / c.file);
        Change(c.file, c.change);
        std::string told;
        EXPECT_EQ(Start(told), 1);
        EXPECT_EQ(told, std::string(c.message) + "\n");
        std::ofstream(dir / "content" / c.file) << original;
        MatchScene::Unload();
    }
}

TEST_F(StartupTest, AFileThatIsNotJsonStopsTheGame) {
    std::ofstream(dir / "content/profile_settings.json") << "{\"defCoinsCount\": 5,";
    std::string told;
    EXPECT_EQ(Start(told), 1);
    EXPECT_TRUE(told.starts_with("content/profile_settings.json: is not valid JSON: ")) << told;
}

// The profile checks at its start that the level to play and the catalogue exist; the game
// hands it the loaded content to check against.
TEST_F(StartupTest, TheProfileRunsItsStartChecksAgainstTheLoadedContent) {
    std::vector<std::string> lines;
    Log::SetSink([&](bool, std::string_view line) { lines.emplace_back(line); });
    std::string told;
    ASSERT_EQ(Start(told), 0) << told;
    const std::string missing = "Level construct set not found!!! - ";
    for (const auto& line : lines)
        EXPECT_FALSE(line.starts_with(missing)) << line;

    lines.clear();
    MatchScene::Unload();
    MatchPlayer::CurrentLevel = 28; // one past the last of the 28 levels
    ASSERT_EQ(Start(told), 0) << told;
    EXPECT_NE(std::find(lines.begin(), lines.end(), missing + "28"), lines.end());
}

TEST_F(StartupTest, ASecondCopyIsRefusedWithoutWritingIntoTheRunningCopysLog) {
    const auto data = dir / "data";
    std::filesystem::create_directories(data);
    auto running = SqliteStore::Open(data / "sortopolis.db");
    ASSERT_TRUE(running.store);
    { std::ofstream(data / "sortopolis.log") << "2026-12-25 17:24:56 I the running copy\n"; }
    std::string told;
    EXPECT_EQ(Start(told), 1);
    EXPECT_NE(told.find("The game is already running"), std::string::npos) << told;
    EXPECT_EQ(ReadText(data / "sortopolis.log"), "2026-12-25 17:24:56 I the running copy\n");
}

// A headless run without a screenshot draws and plays nothing, so it opens none of the media
// libraries; a screenshot opens those that draw, and still no sound.
TEST_F(StartupTest, OnlyARunThatDrawsOpensTheDrawingLibraries) {
    const MediaLibrary all[] = {MediaLibrary::Text, MediaLibrary::Image, MediaLibrary::Sound,
                                MediaLibrary::Svg, MediaLibrary::Cairo};
    const auto forget = [&] {
        for (auto library : all)
            MediaLibraries::SetSoname(library, MediaLibraries::Soname(library));
    };
    forget();
    std::string told;
    ASSERT_EQ(Start(told), 0) << told;
    for (auto library : all)
        EXPECT_FALSE(MediaLibraries::IsOpen(library)) << static_cast<int>(library);

    forget();
    MatchScene::Unload();
    ASSERT_EQ(Start(told, dir / "shot.png"), 0) << told;
    for (auto library : {MediaLibrary::Text, MediaLibrary::Svg, MediaLibrary::Cairo, MediaLibrary::Image})
        EXPECT_TRUE(MediaLibraries::IsOpen(library)) << static_cast<int>(library);
    EXPECT_FALSE(MediaLibraries::IsOpen(MediaLibrary::Sound));
}
