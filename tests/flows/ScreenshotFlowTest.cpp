/*
 * Plays real levels on the offscreen renderer, reads pixels back from the drawn frames and saves
 * the checked frames as PNGs. The picture check is mechanical: missing pictures draw magenta, so a
 * frame passes when the sampled count is 0, and the saved PNGs are compared with nothing. Tests
 * set the level, contract or prefs first, then call Play, and let frames run or the board settle
 * before they look. RM_SCREENSHOT_DIR picks the output folder; when it is unset, the system's
 * temporary folder serves.
 */
#include "BoardFlowFixture.h"
#include "ScreenChecks.h"
#include "platform/FaultyVfs.h"
#include "platform/SqliteStore.h"
#include "platform/TempDir.h"
#include "platform/render/OffscreenRenderer.h"
#include "platform/ui/Label.h"
#include "play/Booster.h"
#include "play/BoostersHolder.h"
#include "ui/FooterBoosterHelper.h"
#include "ui/FooterGUIController.h"
#include "ui/MatchWindows.h"
#include "ui/PopUpsController.h"

#include <cstdlib>
#include <filesystem>

class ScreenshotFlow : public BoardFlow {
  protected:
    // Must be chosen before Play: Shot and the tests reach the renderer through an unchecked
    // static_cast, which is valid for this kind only.
    ScreenshotFlow() { renderer = RendererKind::Offscreen; }

    // Checks that no picture is missing and saves the frame as name.png.
    void Shot(const std::string& name) {
        auto& renderer = static_cast<OffscreenRenderer&>(engine->GetRenderer());
        // EXPECT, not ASSERT, so a frame with missing pictures is still saved.
        EXPECT_EQ(MagentaPixels(renderer), 0) << name;
        const char* out = std::getenv("RM_SCREENSHOT_DIR");
        const auto dir = out ? std::filesystem::path(out) : std::filesystem::temp_directory_path();
        EXPECT_TRUE(renderer.SavePng(dir / (name + ".png"))) << name;
    }

    // A contract play of the first level with a worn tool and a few boosters in stock.
    void PlayContract(int force) {
        auto loaded = ContentLoader::Load(AssetRoot());
        ASSERT_TRUE(loaded);
        level = loaded.content->levelSets.front();
        auto contract = std::make_shared<MemoryContract>();
        for (int id : Pattern)
            contract->elements.AddById(id, 40);
        contract->elements.AddById(A, 40);
        // With the 7 collected below, this is what the footer test expects to read as 7/20.
        contract->toCollect.AddById(A, 20);
        contract->collected.AddById(A, 7);
        contract->completeMoves = 4;
        tool = std::make_shared<ScreenTool>();
        tool->force = force;
        play.contract = contract;
        play.tool = tool;
        Play();
        // Ids divisible by 3 are left empty and the others get two: id 3 has 0, id 4 has 2.
        for (const auto& b : MatchPlayer::Instance()->BoostHolder()->Boosters())
            b->SetCount(b->bData.id % 3 == 0 ? 0 : 2);
        driver->RunFrames(2);
    }

    struct ScreenTool : PlayTool {
        int Force() const override { return force; }
        int MaxForce() const override { return 10; }
        // Stays within 0 and MaxForce: adding 5 to 8 gives 10, adding -9 to 6 gives 0.
        void AddForce(int count) override { force = std::clamp(force + count, 0, 10); }
        int force = 10;
    };
    // Shared with the play, so a test can change the force while the play runs, as the window test
    // does.
    std::shared_ptr<ScreenTool> tool;
};

TEST_F(ScreenshotFlow, ABoardInMidCascadeDrawsEveryPicture) {
    auto loaded = ContentLoader::Load(AssetRoot());
    ASSERT_TRUE(loaded);
    level = loaded.content->levelSets.front();
    Play();
    // Row 3 reads A A x A with an A above the x, so the swipe down completes a line of four.
    Paint({{3, 0, A}, {3, 1, A}, {3, 3, A}, {2, 2, A}});
    ASSERT_TRUE(Settle());
    driver->Swipe(Cell(2, 2), Cell(3, 2));
    // Into the refill: pieces on their way down, flyers on their way up.
    ASSERT_TRUE(driver->RunUntil([this] { return !Grid().GetFreeCells(false).empty(); }, 120));
    // Empty cells alone do not prove that pieces are moving yet, hence this second wait before the
    // frame is taken.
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
    // Has to be set before Play, which is where the briefing is brought up.
    showMission = true;
    Play();
    driver->RunFrames(15);
    auto& renderer = static_cast<OffscreenRenderer&>(engine->GetRenderer());
    EXPECT_EQ(MagentaPixels(renderer), 0);
    const char* out = std::getenv("RM_SCREENSHOT_DIR");
    const auto dir = out ? std::filesystem::path(out) : std::filesystem::temp_directory_path();
    EXPECT_TRUE(renderer.SavePng(dir / "board_briefing.png"));
}

TEST_F(ScreenshotFlow, WhileTheDiskRefusesTheSavesTheHeaderSaysSo) {
    auto loaded = ContentLoader::Load(AssetRoot());
    ASSERT_TRUE(loaded);
    level = loaded.content->levelSets.front();
    TempDir dir;
    auto saved = FaultyVfs::OpenStore(dir / "save.db");
    ASSERT_TRUE(saved);
    SetPrefs(saved.get());
    Play();
    driver->RunFrames(15);
    auto& renderer = static_cast<OffscreenRenderer&>(engine->GetRenderer());
    // How much redder than green the strip's place is.
    auto redness = [&] {
        // A difference, so brightness alone does not count: white or grey gives 0, while red 200
        // with green 60 gives 140.
        const auto p = renderer.PixelAt(108, 201);
        return static_cast<int>(p.r) - static_cast<int>(p.g);
    };
    EXPECT_LT(redness(), 40) << "no warning while saving works";

    // Comes after the store was opened and the clear header was measured, so the change in redness
    // can only come from the failing saves.
    FaultyVfs::DoomOpenFiles(SQLITE_FULL);
    // The refusal shows only once something is written; this write is the one that fails.
    saved->SetInt("tvmatch_parts", 936);
    driver->RunFrames(5);
    ASSERT_TRUE(saved->SavesFailing());
    EXPECT_GT(redness(), 100);
    const char* out = std::getenv("RM_SCREENSHOT_DIR");
    const auto folder = out ? std::filesystem::path(out) : std::filesystem::temp_directory_path();
    EXPECT_TRUE(renderer.SavePng(folder / "board_saves_failing.png"));
    // The prefs still point at the local store. The engine goes first, while that store is alive,
    // and the prefs then return to the fixture's own store before the local one is destroyed.
    engine.reset();
    SetPrefs(&store);
}

TEST_F(ScreenshotFlow, TheFooterShowsTheContractTheToolAndTheBoosters) {
    PlayContract(6);
    ASSERT_TRUE(Settle());
    auto* footer = FooterGUIController::Instance();
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->MatchedText->text, "7/20");
    EXPECT_EQ(footer->ToolForceText->text, "6/10");
    Shot("board_footer");
}

TEST_F(ScreenshotFlow, AnArmedBoosterWaitsAboveItsPulsingButton) {
    PlayContract(6);
    ASSERT_TRUE(Settle());
    auto& bomb = *MatchPlayer::Instance()->BoostHolder()->Boosters()[1];
    // Set explicitly, because PlayContract may have left this booster with none, depending on its
    // id.
    bomb.SetCount(3);
    auto* button = std::dynamic_pointer_cast<FooterBoosterHelper>(bomb.footerBooster.lock())->boosterButton;
    driver->Click(*button);
    driver->RunFrames(8);
    ASSERT_TRUE(bomb.IsActive());
    // The booster's object stands above its own button, over the footer.
    auto object = LockAlive(bomb.SceneObject);
    ASSERT_NE(object, nullptr);
    const Vec2 at = engine->GetCamera().WorldToCanvas(object->GetPosition());
    const Rect r = button->CanvasRect();
    EXPECT_GE(at.x, r.x) << "over its button";
    EXPECT_LE(at.x, r.x + r.w);
    // Canvas y grows downwards, so above means smaller: with the button's top at 800 the object
    // must lie between 640 and 800.
    EXPECT_LT(at.y, r.y) << "above it";
    EXPECT_GT(at.y, r.y - 160) << "and close to it";
    // The button's picture pulses while the booster is armed: it dims and brightens again.
    float darkest = 1, brightest = 0;
    // Samples the red channel once a frame. Both ends must turn up within 20 frames, so a steady
    // colour fails: a constant 1 is never dark enough, a constant 0.8 passes neither limit.
    for (int i = 0; i < 20; ++i) {
        driver->RunFrames(1);
        darkest = std::min(darkest, button->color.r);
        brightest = std::max(brightest, button->color.r);
    }
    EXPECT_LT(darkest, 0.7f);
    EXPECT_GT(brightest, 0.9f);
    Shot("booster_armed");
    // The same button disarms: a second click takes the booster back instead of spending it.
    driver->Click(*button);
    driver->RunFrames(2);
    EXPECT_FALSE(bomb.IsActive());
    EXPECT_EQ(button->color, (Color{1, 1, 1, 1})) << "disarmed: white again, no pulse";
}

TEST_F(ScreenshotFlow, PauseVictoryRepairAndShopWindows) {
    auto footerPause = [this] { driver->Click(*FooterGUIController::Instance()->PauseButton); };
    // A tool with no force left makes the repair window open by itself, without a click.
    PlayContract(0);
    ASSERT_TRUE(Settle());
    auto* gui = MatchGUIController::Instance();
    auto closeAll = [&] {
        // Walks a copy of the list, since closing a window may change the original during the
        // loop.
        for (auto& w : std::vector(gui->PopupsList()))
            if (auto p = LockAlive(w)) p->CloseWindow();
        ASSERT_TRUE(driver->RunUntil([&] { return gui->HasNoPopUp(); }, 60));
    };
    ASSERT_TRUE(driver->RunUntil([&] { return gui->IsOpen("ToolRepairWindow"); }, 60));
    driver->RunFrames(10);
    Shot("window_repair");
    // The force is raised before the windows go, so the play does not carry on with a worn-out
    // tool.
    tool->force = 8;
    for (auto& w : std::vector(gui->PopupsList()))
        if (auto p = LockAlive(w)) p->Destroy();
    footerPause();
    driver->RunFrames(10);
    ASSERT_TRUE(gui->IsOpen("PauseWindow"));
    Shot("window_pause");
    PauseWindow* pause = nullptr;
    for (auto& w : gui->PopupsList())
        if (auto p = LockAlive(w); p && !pause) pause = dynamic_cast<PauseWindow*>(p.get());
    ASSERT_NE(pause, nullptr);
    driver->Click(*pause->resumeButton);
    // The pause window must be gone before the shop opens, or both would be in the next picture.
    ASSERT_TRUE(driver->RunUntil([&] { return gui->HasNoPopUp(); }, 60));
    gui->ShowBoostsShop();
    driver->RunFrames(10);
    Shot("window_shop");
    closeAll();
    gui->ShowWin(nullptr);
    driver->RunFrames(25);
    Shot("window_victory");
}
