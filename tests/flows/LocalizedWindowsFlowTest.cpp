#include "BoardFlowFixture.h"
#include "app/PlaceholderScene.h"
#include "contracts/ContractLoop.h"
#include "contracts/Location.h"
#include "contracts/LocationsMap.h"
#include "platform/render/OffscreenRenderer.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "play/Booster.h"
#include "play/BoostersHolder.h"
#include "services/AdsControl.h"
#include "services/VideoAdScreen.h"
#include "ui/LocalizeControl.h"
#include "ui/MatchWindows.h"

#include <cstdlib>
#include <filesystem>

namespace {
// Labels whose text does not fit their rectangle, or whose rectangle leaves the panel around it.
std::vector<std::string> Overflowing(Renderer& renderer) {
    std::vector<std::string> found;
    for (auto* canvas : Canvas::AllCanvases())
        for (const auto& item : canvas->Collect()) {
            auto* label = dynamic_cast<Label*>(item.element);
            if (!label || label->text.empty()) continue;
            TextStyle style = label->Style();
            const Vec2 size = renderer.MeasureText(label->text, style, label->size.x);
            const std::string what = "\"" + label->text + "\" (" + std::to_string(static_cast<int>(size.x)) +
                                     "x" + std::to_string(static_cast<int>(size.y)) + " in " +
                                     std::to_string(static_cast<int>(label->size.x)) + "x" +
                                     std::to_string(static_cast<int>(label->size.y)) + ")";
            if (size.x > label->size.x + 1 || size.y > label->size.y + 1) found.push_back(what);
            for (Node* up = label->Parent(); up; up = up->Parent())
                if (auto* panel = dynamic_cast<Panel*>(up)) {
                    const Rect outer = panel->CanvasRect(), inner = label->CanvasRect();
                    if (inner.x < outer.x - 1 || inner.y < outer.y - 1 || inner.Right() > outer.Right() + 1 ||
                        inner.Bottom() > outer.Bottom() + 1)
                        found.push_back(what + " leaves its panel " + panel->Name());
                    break;
                }
        }
    return found;
}

std::filesystem::path ShotDir() {
    const char* out = std::getenv("RM_SCREENSHOT_DIR");
    return out ? std::filesystem::path(out) : std::filesystem::temp_directory_path();
}

} // namespace

class LocalizedWindows : public BoardFlow {
  protected:
    LocalizedWindows() { renderer = RendererKind::Offscreen; }
    void SetUp() override {
        BoardFlow::SetUp();
        auto loaded = ContentLoader::Load(AssetRoot());
        ASSERT_TRUE(loaded);
        levels = loaded.content->levelSets;
        level = levels.front();
        std::string error;
        ASSERT_TRUE(MatchScene::EnsureServices(error)) << error;
    }
    Renderer& Screen() { return engine->GetRenderer(); }
    std::vector<std::shared_ptr<const LevelConstructSet>> levels;
    // Draws a frame, checks every text on screen and keeps the picture.
    void Look(const std::string& shot) {
        driver->RunFrames(1);
        EXPECT_EQ(Overflowing(Screen()), std::vector<std::string>{}) << shot;
        if (!shot.empty()) {
            EXPECT_TRUE(Screen().SavePng(ShotDir() / (shot + ".png")));
        }
    }
    void CloseAll() {
        for (const auto& weak : MatchGUIController::Instance()->PopupsList())
            if (auto w = LockAlive(weak)) w->CloseWindow();
        ASSERT_TRUE(driver->RunUntil([] { return MatchGUIController::Instance()->HasNoPopUp(); }, 60));
    }
};

TEST_F(LocalizedWindows, EveryWindowFitsItsTextsInEnglishAndRussian) {
    for (const std::string lang : {"en", "ru"}) {
        ASSERT_TRUE(Localization()->SetCurrentLanguage(lang));
        showMission = true;
        MatchBoard::showMission = true;
        Play();
        ASSERT_TRUE(driver->RunUntil([] { return OpenWindow<MissionWindow>() != nullptr; }, 60));
        Look("briefing_" + lang);
        CloseAll();

        // A timed level: its briefing and the clock in the header.
        const auto keep = level;
        for (const auto& timed : levels)
            if (timed->levelMission && timed->levelMission->IsTimeLevel()) level = timed;
        ASSERT_NE(level, keep) << "the content has a timed level";
        Play();
        ASSERT_TRUE(driver->RunUntil([] { return OpenWindow<MissionWindow>() != nullptr; }, 60));
        Look("");
        CloseAll();
        level = keep;

        // A contract won in one move: its briefing, then three stars, experience, coins and parts.
        play.contract = MakeContract(3);
        Play();
        ASSERT_TRUE(driver->RunUntil([] { return OpenWindow<MissionWindow>() != nullptr; }, 60));
        Look("");
        CloseAll();
        ASSERT_TRUE(Settle());
        Paint({{3, 0, A}, {3, 1, A}, {2, 2, A}});
        ASSERT_TRUE(Settle());
        driver->Swipe(Cell(2, 2), Cell(3, 2));
        ASSERT_TRUE(driver->RunUntil([] { return OpenWindow<VictoryWindow>() != nullptr; }, 1500));
        Look("victory_" + lang);
        CloseAll();
        play = {};
        MatchScene::SetPlay({});

        MatchGUIController::Instance()->ShowLoose();
        ASSERT_TRUE(driver->RunUntil([] { return OpenWindow<LooseWindow>() != nullptr; }, 60));
        Look("failed_" + lang);
        CloseAll();

        const std::pair<std::string, void (*)()> others[] = {
            {"quit_", [] { MatchGUIController::Instance()->ShowQuit(); }},
            {"repair_", [] {
                 PlayContext worn;
                 worn.tool = std::make_shared<CountingTool>();
                 MatchScene::SetPlay(worn);
                 MatchGUIController::Instance()->ShowToolRepair();
             }}};
        for (const auto& [name, open] : others) {
            open();
            ASSERT_TRUE(driver->RunUntil([] { return !MatchGUIController::Instance()->HasNoPopUp(); }, 60));
            driver->RunFrames(10);
            Look(name + lang);
            CloseAll();
        }
        MatchScene::SetPlay({});
        driver->RunFrames(1);
        SceneManager::Get().Register(0, PlaceholderScene::Build);
        SceneManager::Get().LoadScene(0);
        driver->RunFrames(3);
        Look("levels_" + lang);
        // The video of the life button, over the level list with its banner.
        auto* ads = AdsControl::Instance();
        auto life = *std::find_if(ads->placements.begin(), ads->placements.end(),
                                  [](auto& p) { return p->tag == "life_ad"; });
        ASSERT_TRUE(
            driver->RunUntil([&] { return Eventually([&] { return life->rewardedAd->IsLoaded(); }); }, 600));
        ads->ShowRewardedAd("life_ad", nullptr, nullptr, nullptr);
        driver->RunFrames(30);
        Look("video_" + lang);
        SceneManager::Get().Persistent().FindFirst<VideoAdScreen>()->Skip_Click();
        driver->RunFrames(1);

        LocalizeControl::Instance()->ShowPU();
        ASSERT_TRUE(driver->RunUntil([] { return OpenWindow<LanguageWindow>() != nullptr; }, 60));
        Look("");
        CloseAll();
    }
}

TEST_F(LocalizedWindows, TheShellsWindowsAndTheFooterFitTheirTextsInEnglishAndRussian) {
    for (const std::string lang : {"en", "ru"}) {
        ASSERT_TRUE(Localization()->SetCurrentLanguage(lang));
        play.contract = MakeContract(3);
        Play();
        Look("footer_" + lang);
        for (auto open :
             {+[] { MatchGUIController::Instance()->ShowPause(nullptr, nullptr); },
              +[] { MatchGUIController::Instance()->ShowBoostsShop(); },
              +[] { MatchGUIController::Instance()->ShowNoMoves(nullptr); },
              +[] { MatchGUIController::Instance()->ShowOutOfMoves(); },
              +[] {
                  MatchGUIController::Instance()->ShowMessageWithYesNoCloseButton(
                      Tr("quit_title"), Tr("quit_text"), [] {}, [] {}, [] {});
              },
              +[] { MatchGUIController::Instance()->ShowMessageTopNotify(Tr("shop_title"), "+3", 3); }}) {
            MatchPlayer::Instance()->BoostHolder()->GetBoosterById(300007)->SetCount(2);
            MatchPlayer::Instance()->BoostHolder()->GetBoosterById(300006)->SetCount(1);
            open();
            ASSERT_TRUE(driver->RunUntil([] { return !MatchGUIController::Instance()->HasNoPopUp(); }, 60));
            driver->RunFrames(10);
            const auto* top = MatchGUIController::Instance()->TopPopUp();
            Look(top ? "shell_" + top->Name() + "_" + lang : "");
            CloseAll();
        }
        play = {};
        MatchScene::SetPlay({});
    }
}

TEST_F(LocalizedWindows, TheContractListOfSceneZeroFitsInEnglishAndRussian) {
    std::string error;
    ASSERT_TRUE(ContractLoop::Ensure(*MatchScene::Content(), error)) << error;
    SceneManager::Get().Register(0, PlaceholderScene::Build);
    for (const std::string lang : {"en", "ru"}) {
        ASSERT_TRUE(Localization()->SetCurrentLanguage(lang));
        SceneManager::Get().LoadScene(0);
        driver->RunFrames(3);
        // One refused contract leaves a slot for the video button.
        auto first = LocationsMap::Instance()->GetLocation(1);
        ASSERT_TRUE(first);
        ASSERT_FALSE(first->AvailableContracts().empty());
        first->RefuseClickEventHandler(first->AvailableContracts().back());
        driver->RunFrames(3);
        Look("contracts_" + lang);
    }
    SceneManager::Get().Clear();
    ContractLoop::Reset();
    Location::CurrentContract.reset();
    Location::CurrentTool.reset();
}
