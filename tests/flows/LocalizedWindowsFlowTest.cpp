/*
 * Plays matches and map scenes offscreen in English and Russian, and checks that the texts on
 * screen fit their boxes. A test sets the language, puts a contract into the fixture's `play`,
 * starts the board with Play or loads the map, waits for a window and hands the frame to Look,
 * which checks the texts and can save a picture. Some windows are reached by a real winning swipe,
 * others are opened directly through their controllers. The play, the mission flags and the sound
 * hook outlive a turn of the language loop, so the tests put them back before the next turn or at
 * their end.
 */
#include "BoardFlowFixture.h"
#include "ScreenChecks.h"
#include "board/objects/Creator.h"
#include "contracts/Location.h"
#include "contracts/LocationsMap.h"
#include "economy/Tool.h"
#include "platform/render/OffscreenRenderer.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "play/Booster.h"
#include "play/BoostersHolder.h"
#include "play/StarsGuiController.h"
#include "services/AdsControl.h"
#include "services/VideoAdScreen.h"
#include "ui/FooterGUIController.h"
#include "ui/LocalizeControl.h"
#include "ui/MatchHeader.h"
#include "ui/MatchWindows.h"
#include "ui/map/MapScene.h"
#include "ui/map/MapWidgets.h"
#include "ui/map/MapWorld.h"
#include "ui/map/SettingsWindow.h"
#include "ui/map/TrainingWindow.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {
// RM_SCREENSHOT_DIR wins when it is set; otherwise the pictures go to the system's temporary
// directory. The folder is not created here.
std::filesystem::path ShotDir() {
    const char* out = std::getenv("RM_SCREENSHOT_DIR");
    return out ? std::filesystem::path(out) : std::filesystem::temp_directory_path();
}

} // namespace

class LocalizedWindows : public BoardFlow {
  protected:
    // The constructor runs before SetUp, so the base fixture already finds the offscreen renderer
    // chosen when its own SetUp starts.
    LocalizedWindows() { renderer = RendererKind::Offscreen; }
    void SetUp() override {
        BoardFlow::SetUp();
        // The assertion comes before `loaded.content` is touched. A fatal failure in SetUp makes
        // the test framework skip the test body, so no test runs without its levels. The level
        // list must not be empty, because its first entry becomes the default level.
        auto loaded = ContentLoader::Load(AssetRoot());
        ASSERT_TRUE(loaded);
        levels = loaded.content->levelSets;
        level = levels.front();
        std::string error;
        ASSERT_TRUE(MatchScene::EnsureServices(error)) << error;
    }
    Renderer& Screen() { return engine->GetRenderer(); }
    // The complete list is kept beside the chosen `level` so that a test can look for one with a
    // special property, such as a time limit.
    std::vector<std::shared_ptr<const LevelConstructSet>> levels;
    // Draws a frame, checks every text on screen and keeps the picture.
    void Look(const std::string& shot) {
        // One frame is run first so that what the caller has just changed is on screen. The text
        // check compares with an empty list, so a failure prints the texts that overflow, and
        // being an EXPECT it lets the remaining windows still be checked.
        driver->RunFrames(1);
        EXPECT_EQ(Overflowing(Screen()), std::vector<std::string>{}) << shot;
        // An empty name means check only: the texts are still tested but no file is written.
        if (!shot.empty()) {
            EXPECT_TRUE(Screen().SavePng(ShotDir() / (shot + ".png")));
        }
    }
    // Destroys the windows instead of closing them, so none goes through CloseWindow. The loop
    // runs over a copy of the list, because destroying a window may change the original, and
    // LockAlive skips entries whose window is already gone.
    static void DropAll() {
        for (auto& w : std::vector(MatchGUIController::Instance()->PopupsList()))
            if (auto p = LockAlive(w)) p->Destroy();
    }
    // Closes the windows the regular way and then waits until the controller reports none, since a
    // window may need some frames to go. A failed assertion here returns from this helper only;
    // the calling test goes on.
    void CloseAll() {
        for (const auto& weak : MatchGUIController::Instance()->PopupsList())
            if (auto w = LockAlive(weak)) w->CloseWindow();
        ASSERT_TRUE(driver->RunUntil([] { return MatchGUIController::Instance()->HasNoPopUp(); }, 60));
    }
};

// Walks through the windows of a play and of the map in one long run per language. Each window has
// to be closed before the next one is awaited, because OpenWindow and HasNoPopUp would otherwise
// answer for the one left over.
TEST_F(LocalizedWindows, EveryWindowFitsItsTextsInEnglishAndRussian) {
    for (const std::string lang : {"en", "ru"}) {
        ASSERT_TRUE(Localization()->SetCurrentLanguage(lang));
        // Both flags are needed: the fixture's own member and the board's static one. With them
        // set, Play leads to the briefing that the next line waits for.
        showMission = true;
        MatchBoard::showMission = true;
        Play();
        ASSERT_TRUE(driver->RunUntil([] { return OpenWindow<MissionWindow>() != nullptr; }, 60));
        Look("briefing_" + lang);
        CloseAll();

        // A timed level: its briefing and the clock in the header.
        const auto keep = level;
        // There is no break, so the last timed level in the list is taken. Levels without a
        // mission are passed over before IsTimeLevel is asked. If none is found, `level` still
        // equals `keep` and the assertion below stops the test.
        for (const auto& timed : levels)
            if (timed->levelMission && timed->levelMission->IsTimeLevel()) level = timed;
        ASSERT_NE(level, keep) << "the content has a timed level";
        Play();
        ASSERT_TRUE(driver->RunUntil([] { return OpenWindow<MissionWindow>() != nullptr; }, 60));
        Look("");
        CloseAll();
        // The plays that follow use the ordinary level again, not the timed one.
        level = keep;

        // A contract won in one move: its briefing, then three stars, experience, coins and parts.
        play.contract = MakeContract(3);
        Play();
        ASSERT_TRUE(driver->RunUntil([] { return OpenWindow<MissionWindow>() != nullptr; }, 60));
        Look("");
        CloseAll();
        ASSERT_TRUE(Settle());
        // Cells (3,0), (3,1) and (2,2) are painted alike. The swipe from (2,2) to (3,2) then
        // completes the line (3,0), (3,1), (3,2), which collects the three pieces this contract
        // needs.
        Paint({{3, 0, A}, {3, 1, A}, {2, 2, A}});
        ASSERT_TRUE(Settle());
        driver->Swipe(Cell(2, 2), Cell(3, 2));
        // The limit is much larger than the 60 used for other windows, because the win has to play
        // out on the board before its window opens.
        ASSERT_TRUE(driver->RunUntil([] { return OpenWindow<VictoryWindow>() != nullptr; }, 1500));
        Look("victory_" + lang);
        CloseAll();
        // Both places are emptied, the fixture's `play` and the scene's; otherwise the finished
        // contract would still be in force for the windows opened next.
        play = {};
        MatchScene::SetPlay({});

        MatchGUIController::Instance()->ShowLoose();
        ASSERT_TRUE(driver->RunUntil([] { return OpenWindow<LooseWindow>() != nullptr; }, 60));
        Look("failed_" + lang);
        CloseAll();

        // The openers are stored as plain function pointers, so these lambdas cannot capture
        // anything and must reach what they need through the singletons.
        const std::pair<std::string, void (*)()> others[] = {
            {"quit_", [] { MatchGUIController::Instance()->ShowQuit(); }},
            {"repair_", [] {
                 // The repair window is opened for a play that has a tool. This context goes to
                 // the scene alone and not into the fixture's `play`, and the SetPlay({}) after
                 // the loop takes it away again.
                 PlayContext worn;
                 worn.tool = std::make_shared<CountingTool>();
                 MatchScene::SetPlay(worn);
                 MatchGUIController::Instance()->ShowToolRepair();
             }}};
        for (const auto& [name, open] : others) {
            open();
            ASSERT_TRUE(driver->RunUntil([] { return !MatchGUIController::Instance()->HasNoPopUp(); }, 60));
            // The wait above ends as soon as a window is listed, which can be before it has
            // finished appearing. The extra frames let it settle before its texts are measured.
            driver->RunFrames(10);
            Look(name + lang);
            CloseAll();
        }
        MatchScene::SetPlay({});
        driver->RunFrames(1);
        // The training levels of the map, with the banner.
        SceneManager::Get().Register(MapScene::Index, MapScene::Build);
        // A static flag that has to be off before the scene is loaded, so that the map comes up
        // without its logo.
        MapScene::ShowLogo = false;
        SceneManager::Get().LoadScene(MapScene::Index);
        driver->RunFrames(3);
        TrainingWindow::Open();
        driver->RunFrames(12);
        Look("levels_" + lang);
        // The video of the life button, over the level list with its banner.
        auto* ads = AdsControl::Instance();
        // Relies on the ads settings having a placement tagged life_ad, as the found iterator is
        // dereferenced directly.
        auto life = *std::find_if(ads->placements.begin(), ads->placements.end(),
                                  [](auto& p) { return p->tag == "life_ad"; });
        // The ad loads in its own time, so the test waits for it before asking to show it.
        ASSERT_TRUE(
            driver->RunUntil([&] { return Eventually([&] { return life->rewardedAd->IsLoaded(); }); }, 600));
        ads->ShowRewardedAd("life_ad", nullptr, nullptr, nullptr);
        driver->RunFrames(30);
        Look("video_" + lang);
        // The video is ended through its own skip handler, so that it no longer lies over the
        // settings and language windows checked next.
        SceneManager::Get().Persistent().FindFirst<VideoAdScreen>()->Skip_Click();
        driver->RunFrames(1);

        SettingsWindow::Open();
        driver->RunFrames(12);
        LocalizeControl::Instance()->ShowPU();
        ASSERT_TRUE(driver->RunUntil([] { return OpenWindow<LanguageWindow>() != nullptr; }, 60));
        Look("");
        CloseAll();
    }
}

// Starts one play per language and opens six windows over it, one after another, each closed
// before the next. The footer is checked first, while nothing covers it.
TEST_F(LocalizedWindows, TheShellsWindowsAndTheFooterFitTheirTextsInEnglishAndRussian) {
    for (const std::string lang : {"en", "ru"}) {
        ASSERT_TRUE(Localization()->SetCurrentLanguage(lang));
        play.contract = MakeContract(3);
        Play();
        Look("footer_" + lang);
        // The plus sign turns each lambda into a plain function pointer. Without it every lambda
        // would have its own type and the braced list could not be deduced.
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
            // Set again before each window, so that all of them open with the same booster counts,
            // 2 and 1, whatever an earlier window did with them.
            MatchPlayer::Instance()->BoostHolder()->GetBoosterById(300007)->SetCount(2);
            MatchPlayer::Instance()->BoostHolder()->GetBoosterById(300006)->SetCount(1);
            open();
            ASSERT_TRUE(driver->RunUntil([] { return !MatchGUIController::Instance()->HasNoPopUp(); }, 60));
            driver->RunFrames(10);
            // TopPopUp may give null, for example for a notice that is not on the window stack;
            // the frame is then checked without being saved, as there is no name for the file.
            const auto* top = MatchGUIController::Instance()->TopPopUp();
            Look(top ? "shell_" + top->Name() + "_" + lang : "");
            CloseAll();
        }
        play = {};
        MatchScene::SetPlay({});
    }
}

TEST_F(LocalizedWindows, TheContractListOfTheMapFitsInEnglishAndRussian) {
    // The map's world is prepared once for both languages, while the scene is loaded again in each
    // turn, after the language was set.
    std::string error;
    ASSERT_TRUE(MapWorld::Ensure(error)) << error;
    SceneManager::Get().Register(MapScene::Index, MapScene::Build);
    MapScene::ShowLogo = false;
    for (const std::string lang : {"en", "ru"}) {
        ASSERT_TRUE(Localization()->SetCurrentLanguage(lang));
        SceneManager::Get().LoadScene(MapScene::Index);
        driver->RunFrames(3);
        // One refused contract leaves a slot for the video button.
        auto first = LocationsMap::Instance()->GetLocation(1);
        ASSERT_TRUE(first);
        // The next line reads back() of this list, which is only valid when it is not empty.
        ASSERT_FALSE(first->AvailableContracts().empty());
        first->RefuseClickEventHandler(first->AvailableContracts().back());
        MapScene::Instance()->Location_Click(first);
        driver->RunFrames(12);
        Look("contracts_" + lang);
    }
    // The scene goes first and the world after it, so that no node of the map is left referring to
    // locations already unloaded.
    SceneManager::Get().Clear();
    MapWorld::Unload();
}

// The header of a contract play at 3, 2 and 1 stars: the stars follow the moves, each lost star is
// heard, and the number is the moves left before the next one goes (budget 10: 3 stars up to 10
// moves, 2 up to 15).
TEST_F(LocalizedWindows, TheContractHeaderCountsTheMovesLeftBeforeEachStarIsLost) {
    std::vector<std::string> sounds;
    // The hook is static and holds a reference to the local `sounds`, so the last line of the test
    // has to take it away.
    Creator::SoundHook = [&](std::string_view clip) { sounds.emplace_back(clip); };
    for (const std::string lang : {"en", "ru"}) {
        ASSERT_TRUE(Localization()->SetCurrentLanguage(lang));
        // A single line of three wins MakeContract(3), so 300 keeps this play unfinished through
        // the three moves made below. Starting at 9 completed moves, the next one is the tenth,
        // the last that keeps three stars.
        auto contract = MakeContract(300);
        contract->completeMoves = 9;
        play.contract = contract;
        Play();
        auto* header = SceneManager::Get().Root().FindFirst<MatchHeader>();
        ASSERT_NE(header, nullptr);
        ASSERT_NE(header->starMovesLabel, nullptr);
        EXPECT_FALSE(header->limitLabel->ActiveSelf()) << "not the level's own moves";
        // Each move paints the board anew, because the line of the previous move is gone. It
        // settles before the swipe, so the swipe is not lost on a moving board, and again after
        // it, so the move is counted before the header is read.
        auto move = [&] {
            Paint({{3, 0, A}, {3, 1, A}, {2, 2, A}});
            ASSERT_TRUE(Settle());
            driver->Swipe(Cell(2, 2), Cell(3, 2));
            ASSERT_TRUE(Settle());
            driver->RunFrames(15); // the strip's animation
        };
        // What the header must show once the contract has counted `completed` moves.
        struct Step {
            int completed, stars;
            std::string left, caption;
        };
        // Built inside the loop, after the language was set, so they are the captions of the
        // current turn's language.
        const std::string for3 = TrFormat("header_star_moves", "3"),
                          for2 = TrFormat("header_star_moves", "2");
        auto expect = [&](const Step& s) {
            SCOPED_TRACE(lang + " after " + std::to_string(s.completed) + " moves");
            EXPECT_EQ(contract->completeMoves, s.completed);
            EXPECT_EQ(header->stars->shownStars, s.stars);
            EXPECT_EQ(header->starMovesLabel->text, s.left);
            EXPECT_EQ(header->starMovesCaption->text, s.caption);
            // The expected fill comes from the header's own MovesFill, so this shows that the
            // strip follows the count, not that the formula itself is right.
            EXPECT_NEAR(header->stars->movesStrip->fillAmount, StarsGuiController::MovesFill(s.completed, 10),
                        1e-3f);
            // The full stars come first: with two stars, images 0 and 1 are full and image 2 is
            // empty.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(header->stars->starImages[static_cast<size_t>(i)]->image,
                          i < s.stars ? header->stars->fullStar : header->stars->emptyStar);
        };
        driver->RunFrames(15);
        expect({9, 3, "1", for3});
        Look("header_3stars_" + lang);
        // Forgets what was heard while the play opened and in an earlier language, so that the
        // counts below start from zero.
        sounds.clear();
        move();
        // Ten moves are still within the budget, so the third star stays with 0 moves left (10 -
        // 10) and no sound is due. It goes with the move after that.
        expect({10, 3, "0", for3});
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "get_star"), 0);
        move();
        // The number now counts towards the next limit: 15 - 11 = 4.
        expect({11, 2, "4", for2});
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "get_star"), 1) << "the lost star is heard";
        Look("header_2stars_" + lang);
        contract->AddCompleteMoves(4); // moves made elsewhere: the header follows the contract's count
        driver->RunFrames(15);
        expect({15, 2, "0", for2});
        move();
        // The last star cannot be lost, so a star sign and a caption of its own replace the
        // number. The sound count is the total of this turn, one for each of the two stars lost.
        expect({16, 1, "\u2605", Tr("header_last_star")});
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "get_star"), 2);
        Look("header_1star_" + lang);
        play = {};
        MatchScene::SetPlay({});
    }
    Creator::SoundHook = nullptr;
}

// The victory window reveals the stars won one after another, drawn, each with its sound.
TEST_F(LocalizedWindows, TheVictoryWindowRevealsItsDrawnStarsOneByOneEachWithItsSound) {
    std::vector<std::string> sounds;
    for (const std::string lang : {"en", "ru"}) {
        ASSERT_TRUE(Localization()->SetCurrentLanguage(lang));
        // The winning swipe below counts as a move too and makes it 12, which is still within the
        // 15 moves that earn two stars.
        auto contract = MakeContract(3);
        contract->completeMoves = 11; // past the budget of 10: two stars
        play.contract = contract;
        Play();
        Paint({{3, 0, A}, {3, 1, A}, {2, 2, A}});
        ASSERT_TRUE(Settle());
        // Set after the board has settled, so that only the sounds from the winning swipe onwards
        // are collected.
        Creator::SoundHook = [&](std::string_view clip) { sounds.emplace_back(clip); };
        sounds.clear();
        driver->Swipe(Cell(2, 2), Cell(3, 2));
        ASSERT_TRUE(driver->RunUntil([] { return OpenWindow<VictoryWindow>() != nullptr; }, 1500));
        auto* w = OpenWindow<VictoryWindow>();
        const auto starSounds = [&] { return std::count(sounds.begin(), sounds.end(), "get_star"); };
        // The header plays the same clip when a star is lost, so some may have been heard before
        // the window opened. The checks below therefore compare with this count and not with zero.
        const auto before = starSounds();
        EXPECT_EQ(w->shownStars, 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(w->starImages[static_cast<size_t>(i)]->image, VictoryWindow::EmptyStar);
        // RunUntil stops as soon as the condition holds, so the window is caught with exactly one
        // star shown, before the second appears.
        ASSERT_TRUE(driver->RunUntil([w] { return w->shownStars == 1; }, 60));
        EXPECT_EQ(starSounds(), before + 1);
        Look("victory_stars_first_" + lang);
        ASSERT_TRUE(driver->RunUntil([w] { return w->shownStars == 2; }, 60));
        EXPECT_EQ(starSounds(), before + 2);
        // Gives a third star time to appear wrongly; the count of stars and the count of sounds
        // must both stay where they were.
        driver->RunFrames(30);
        EXPECT_EQ(w->shownStars, 2) << "as many as were won";
        EXPECT_EQ(starSounds(), before + 2);
        EXPECT_EQ(w->starImages[1]->image, VictoryWindow::FullStar);
        EXPECT_EQ(w->starImages[2]->image, VictoryWindow::EmptyStar);
        Look("victory_stars_" + lang);
        Creator::SoundHook = nullptr;
        CloseAll();
        play = {};
        MatchScene::SetPlay({});
    }
}

namespace {
// A contract of 160 pieces asking for 40 % of them, or for 20 bottles.
class BriefedContract : public MemoryContract {
  public:
    unsigned Percentage() const override { return percentage; }
    // Complete at its share of all pieces, as a volume contract is.
    bool IsGarbageCollected(const TargetTable& targets, const std::vector<GridCellState>* board) override {
        // The base's own answer is dropped and the share decides instead. Of 160 pieces, 64 are 40
        // % and complete the contract, while 63 give 39 and do not.
        MemoryContract::IsGarbageCollected(targets, board);
        return FooterGUIController::CollectedShare(*this) >= static_cast<int>(percentage);
    }
    unsigned percentage = 40;
};

// Four kinds of 36 pieces and 16 parts.
std::shared_ptr<BriefedContract> MakeVolumeContract() {
    auto contract = std::make_shared<BriefedContract>();
    for (int id : {1000, 1001, 1002, 1003})
        contract->elements.AddById(id, 36);
    // Brings the total to 4 × 36 + 16 = 160. The parts count in the total that the shares are
    // taken of, although the windows show no icon for them.
    contract->elements.AddById(BoardObjectsSet::FirstMatchID, 16);
    return contract;
}

// The texts and icons of a window below `root`: labels by their text, images by their picture.
std::vector<std::string> Texts(Node& root) {
    // Hidden and empty labels are left out. The texts come in the order the tree is visited, and
    // the tests compare whole lists, so that order matters.
    std::vector<std::string> out;
    root.Visit([&](Node& n) {
        if (auto* l = dynamic_cast<Label*>(&n); l && l->ActiveInHierarchy() && !l->text.empty())
            out.push_back(l->text);
    });
    return out;
}
// Counts images by their node name, Icon. Unlike Texts it does not ask whether the node is active,
// so hidden icons count as well.
int Icons(Node& root) {
    int n = 0;
    root.Visit([&](Node& node) {
        if (auto* i = dynamic_cast<Image*>(&node); i && i->Name() == "Icon") ++n;
    });
    return n;
}
} // namespace

// A volume contract's header shows its kinds as the briefing does, without counts, and the share
// collected against the asked one, never past it, as the footer tells it. In both languages.
TEST_F(LocalizedWindows, TheVolumeHeaderShowsTheCollectedShareInsteadOfCounters) {
    for (const std::string lang : {"en", "ru"}) {
        SCOPED_TRACE(lang);
        ASSERT_TRUE(Localization()->SetCurrentLanguage(lang));
        auto contract = MakeVolumeContract();
        play.contract = contract;
        Play();
        auto* header = SceneManager::Get().Root().FindFirst<MatchHeader>();
        ASSERT_NE(header, nullptr);
        ASSERT_NE(header->shareLabel, nullptr);
        EXPECT_EQ(Icons(*header), 4) << "one per kind, no parts piece";
        for (int id : {1000, 1001, 1002, 1003})
            EXPECT_EQ(header->CounterShown(id), std::nullopt) << "no counter of kind " << id;
        auto* footer = SceneManager::Get().Root().FindFirst<FooterGUIController>();
        ASSERT_NE(footer, nullptr);
        struct Step {
            int bottles, cans;
            std::string share;
            float fill;
        };
        // 160 pieces: 20 are 12 %, 80 are 50 %.
        for (const Step& s : {Step{0, 0, "0", 0}, Step{12, 8, "12", 0.3f}, Step{50, 30, "40", 1}}) {
            SCOPED_TRACE(s.share);
            // Replaced and not added to, so the steps do not build on each other and each share
            // can be worked out from its own two numbers.
            contract->collected = ObjectSetCollection();
            contract->collected.AddById(1000, s.bottles);
            contract->collected.AddById(1002, s.cans);
            driver->RunFrames(2);
            // 20 of 160 pieces are 12.5 %, shown as 12. 80 of 160 are 50 %, shown as 40, because
            // the share stops at the one asked for.
            EXPECT_EQ(header->shareLabel->text, TrFormat("header_volume_share", s.share, "40"));
            // The bar is filled relative to the asked share and from the whole percent: 12 / 40 =
            // 0.3. Using 12.5 would give 0.3125, which the tolerance would reject.
            EXPECT_NEAR(header->shareFill->fillAmount, s.fill, 1e-3f);
            EXPECT_EQ(footer->CompletePercentage->text, s.share + "/40%");
            Look(s.share == "12" ? "header_volume_" + lang : "");
        }
        play = {};
        MatchScene::SetPlay({});
    }
}

// A volume contract's briefing names its share and shows its kinds without counts or the parts
// piece, with the price and the feature reward; the victory window shows what was collected;
// the repair window its parts price, share and moves. Each in English and Russian, on screen.
TEST_F(LocalizedWindows, TheVolumeBriefingTheCollectedRowAndThePartsRepairInBothLanguages) {
    ToolSettings settings;
    // Both numbers return in the repair window's texts below: 50 as the percentage and 3 as the
    // price in parts.
    settings.repairData = {50, 3};
    settings.levels = {{0, 0, 20, 0, 0}};
    auto tool = std::make_shared<Tool>(settings);
    // The owner hangs under the persistent root and not in the scene, because the tool is used in
    // both turns while each turn starts a new play. The test destroys it itself at the end.
    auto owner = Node::Create<Node>(&SceneManager::Get().Persistent(), "ToolOwner");
    tool->LoadTool(*owner, 1, false);
    for (const std::string lang : {"en", "ru"}) {
        SCOPED_TRACE(lang);
        ASSERT_TRUE(Localization()->SetCurrentLanguage(lang));
        auto contract = MakeVolumeContract();
        play.contract = contract;
        MatchBoard::showMission = showMission = true;
        Play();
        MissionWindow* mission = nullptr;
        // The predicate stores the window it finds, so the pointer used below is the one that
        // ended the wait.
        ASSERT_TRUE(driver->RunUntil([&] { return (mission = OpenWindow<MissionWindow>()) != nullptr; }, 60));
        auto* targets = mission->Box().FindChild("Targets");
        ASSERT_NE(targets, nullptr);
        EXPECT_EQ(Icons(*targets), 4) << "one per kind, no parts piece";
        EXPECT_EQ(Texts(*targets), std::vector<std::string>{}) << "and no counters";
        EXPECT_EQ(mission->taskLabel->text, TrFormat("contract_volume_description", "40"));
        EXPECT_EQ(mission->priceLabel->text, "$120");
        EXPECT_EQ(mission->descriptionLabel->text, TrFormat("contract_reward", "10") + " 3");
        Look("briefing_volume_" + lang);
        // Taken away unanswered, so the play never begins and no check rewrites what it collected.
        DropAll();

        // Won: the bottles, cans and parts collected; only the garbage kinds show, with counts.
        contract->collected = ObjectSetCollection();
        contract->collected.AddById(1000, 31);
        contract->collected.AddById(1002, 12);
        // A kind with a count of zero gets no place in the row: from 31, 12 and 0 pieces and 5
        // parts, two icons remain, with the texts x31 and x12.
        contract->collected.AddById(1003, 0);
        contract->collected.AddById(BoardObjectsSet::FirstMatchID, 5);
        // The win is staged: the stars are set by hand and the window is opened directly, with no
        // match played for it.
        MatchPlayer::Instance()->SetStarsCount(3);
        MatchGUIController::Instance()->ShowWin(nullptr);
        VictoryWindow* victory = nullptr;
        ASSERT_TRUE(driver->RunUntil([&] { return (victory = OpenWindow<VictoryWindow>()) != nullptr; }, 60));
        driver->RunFrames(40);
        EXPECT_EQ(Icons(*victory->collectedRow), 2);
        EXPECT_EQ(Texts(*victory->collectedRow), (std::vector<std::string>{"x31", "x12"}));
        Look("victory_collected_" + lang);
        CloseAll();

        Tool::SetCurrentTool(tool);
        // No force left makes the tool worn, and one part is fewer than the three the repair
        // costs. The button is therefore shown, but its label has the colour for a price the
        // player cannot pay.
        tool->SetForceCount(0);
        MatchPlayer::Instance()->SetPartsCount(1);
        MatchGUIController::Instance()->ShowToolRepair();
        ToolRepairWindow* repair = nullptr;
        ASSERT_TRUE(
            driver->RunUntil([&] { return (repair = OpenWindow<ToolRepairWindow>()) != nullptr; }, 60));
        EXPECT_TRUE(repair->partsButton->ActiveInHierarchy());
        EXPECT_EQ(repair->partsButton->GetLabel().text, TrFormat("tool_repair_parts", "3"));
        EXPECT_EQ(repair->partsButton->GetLabel().color, MapLook::Lacking) << "1 part of 3";
        EXPECT_EQ(repair->percentLabel->text, TrFormat("tool_broken_repair_percent", "50"));
        EXPECT_EQ(repair->movesLabel->text, TrFormat("tool_broken_repair_moves", "5"));
        Look("repair_parts_" + lang);
        DropAll();
        // The current tool is kept outside the test, so it is taken back before the next turn and
        // before the owner is destroyed.
        Tool::SetCurrentTool(nullptr);
        play = {};
    }
    owner->Destroy();
}
