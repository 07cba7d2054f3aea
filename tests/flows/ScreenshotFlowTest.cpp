#include "BoardFlowFixture.h"
#include "ScreenChecks.h"
#include "platform/render/OffscreenRenderer.h"

#include <cstdlib>
#include <filesystem>

class ScreenshotFlow : public BoardFlow {
  protected:
    ScreenshotFlow() { renderer = RendererKind::Offscreen; }
};

TEST_F(ScreenshotFlow, ABoardInMidCascadeDrawsEveryPicture) {
    auto loaded = ContentLoader::Load(AssetRoot());
    ASSERT_TRUE(loaded);
    level = loaded.content->levelSets.front();
    Play();
    Paint({{3, 0, A}, {3, 1, A}, {3, 3, A}, {2, 2, A}});
    ASSERT_TRUE(Settle());
    driver->Swipe(Cell(2, 2), Cell(3, 2));
    // Into the refill: pieces on their way down, flyers on their way up.
    ASSERT_TRUE(driver->RunUntil([this] { return !Grid().GetFreeCells(false).empty(); }, 120));
    ASSERT_TRUE(driver->RunUntil([this] { return !Grid().NoPhys(); }, 60));
    driver->RunFrames(3);
    auto& renderer = static_cast<OffscreenRenderer&>(engine->GetRenderer());
    EXPECT_EQ(MagentaPixels(renderer), 0);
    const char* out = std::getenv("RM_SCREENSHOT_DIR");
    const auto dir = out ? std::filesystem::path(out) : std::filesystem::temp_directory_path();
    EXPECT_TRUE(renderer.SavePng(dir / "board_mid_cascade.png"));
}

TEST_F(ScreenshotFlow, TheBriefingShowsTheTargetsOfTheLevel) {
    auto loaded = ContentLoader::Load(AssetRoot());
    ASSERT_TRUE(loaded);
    level = loaded.content->levelSets.front();
    showMission = true;
    Play();
    driver->RunFrames(15);
    auto& renderer = static_cast<OffscreenRenderer&>(engine->GetRenderer());
    EXPECT_EQ(MagentaPixels(renderer), 0);
    const char* out = std::getenv("RM_SCREENSHOT_DIR");
    const auto dir = out ? std::filesystem::path(out) : std::filesystem::temp_directory_path();
    EXPECT_TRUE(renderer.SavePng(dir / "board_briefing.png"));
}
