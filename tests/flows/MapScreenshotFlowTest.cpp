/*
 * Drives the running map through its windows with an offscreen renderer and saves pictures, while
 * asserting on the state behind them. The fixture launches the engine on the shared store, each
 * test presses controls by name, and Shoot lets the frames settle, checks the picture and saves it
 * under the current language. Several tests switch language and repeat the same steps, so the
 * windows must be closed again before the next pass. Time comes from the fixture's clock, which
 * tests move by hand, and two tests shut the engine down and launch it again to see what an
 * absence leaves.
 */
#include "../platform/TempDir.h"
#include "MapFlowFixture.h"
#include "ScreenChecks.h"
#include "app/BoardBot.h"
#include "economy/EconomyStatistics.h"
#include "economy/GarbageSettings.h"
#include "economy/Plant.h"
#include "platform/DateTimeText.h"
#include "platform/FaultyVfs.h"
#include "platform/SqliteStore.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Label.h"
#include "play/MatchBoard.h"
#include "player/GameStatistic.h"
#include "player/LevelUpEvents.h"
#include "ui/PopUpsController.h"
#include "ui/map/AwayWindow.h"
#include "ui/map/MapHeader.h"
#include "ui/map/MapWindows.h"
#include "ui/map/PlantWindows.h"
#include "ui/map/RewardFlights.h"
#include "ui/map/UpgradeWindow.h"

namespace {
std::shared_ptr<Location> MapLocation(unsigned number) {
    return LocationsMap::Instance()->GetLocation(number);
}
} // namespace

// The map's screens drawn offscreen, each saved as a picture to look at.
class MapScreenshotFlow : public MapFlow {
  protected:
    // The store and the skipped tutorial are in place before the launch, so the engine starts with
    // both. Tests that restart call only Shutdown and Launch, which leaves the same store in use
    // across the restart.
    void SetUp() override {
        SetPrefs(&store);
        Tutorial::Skip();
        Launch(RendererKind::Offscreen);
    }

    // Twelve frames pass before the picture is taken, so a test that stops a flight midway has to
    // count them in. The checks are EXPECTs, so the picture is saved even when one fails and can
    // be looked at.
    void Shoot(const std::string& name) {
        driver->RunFrames(12);
        // The static_cast holds only because every launch here asks for RendererKind::Offscreen;
        // with another renderer it would be undefined behaviour.
        auto& renderer = static_cast<OffscreenRenderer&>(engine->GetRenderer());
        const std::string file = name + "_" + language + ".png";
        EXPECT_EQ(MagentaPixels(renderer), 0) << file;
        EXPECT_EQ(Overflowing(renderer), std::vector<std::string>{}) << file;
        SaveScreenshot(file);
    }

    // Every screen of the map in one language.
    void Tour(const std::string& code) {
        // The file suffix is set together with the language, so the English and Russian tours
        // don't overwrite each other's pictures. A language that can't be set ends the tour before
        // any screen is drawn.
        language = code;
        ASSERT_TRUE(Localization()->SetCurrentLanguage(code));
        driver->RunFrames(2);
        Screens();
    }
    void Screens();

    // Only names the files: Shoot turns "map_away" and "en" into map_away_en.png. Setting it does
    // not switch the game's language, and a test that calls Shoot has to fill it first.
    std::string language;
};

// Runs on a real database file instead of the fixture's store, because the failure has to come
// from SQLite's own writes.
TEST_F(MapScreenshotFlow, TheStripSayingNothingIsSavedStaysAboveAnOpenWindow) {
    TempDir dir;
    auto saved = FaultyVfs::OpenStore(dir / "save.db");
    ASSERT_TRUE(saved);
    SetPrefs(saved.get());
    Press("SettingsButton");
    ASSERT_NE(Window("SettingsWindow"), nullptr);
    // The doom comes after the store is open and the window is up, so only later writes fail. The
    // SetInt that follows is the write that meets the full disk and turns SavesFailing on.
    FaultyVfs::DoomOpenFiles(SQLITE_FULL);
    saved->SetInt("tvmatch_parts", 936);
    driver->RunFrames(12);
    ASSERT_TRUE(saved->SavesFailing());
    auto& renderer = static_cast<OffscreenRenderer&>(engine->GetRenderer());
    // A grey shade has red and green about equal, so their difference stays near 0, while a pixel
    // such as red 200, green 60 gives 140 and passes. The point must lie on the strip, so moving
    // the strip means moving it too.
    const auto p = renderer.PixelAt(124, 139);
    EXPECT_GT(static_cast<int>(p.r) - static_cast<int>(p.g), 100)
        << "the strip is red over the window's shade";
    SaveScreenshot("map_saves_failing_window.png");
    // The engine goes down while the database store is still alive, and the preferences return to
    // the fixture's store before the local one is destroyed at the end of the test. In another
    // order they would point at a dead object.
    engine.reset();
    SetPrefs(&store);
}

TEST_F(MapScreenshotFlow, EveryScreenOfTheMapDrawsItsPicturesAndFitsItsEnglishTexts) {
    Tour("en");
}

TEST_F(MapScreenshotFlow, EveryScreenOfTheMapFitsItsRussianTexts) {
    Tour("ru");
}

// One long walk in a single engine: each press relies on the window the previous one left open,
// and garbage added halfway stays for the later screens. A new screen has to close what it opened,
// or the next press meets the wrong window.
void MapScreenshotFlow::Screens() {
    Shoot("map_overview");

    Press("Location1");
    Shoot("map_location");
    Press("ContractLine");
    Shoot("map_contract");
    Press("MapUpgradeButton");
    Shoot("map_upgrade_tool");
    Press("CloseButton");
    Press("BackButton");
    // Gives the map time to come back from the location before another one is pressed.
    driver->RunFrames(15);
    Press("Location3");
    Shoot("map_blocked");
    Press("Choice0Button");
    Press("SettingsButton");
    Shoot("map_settings");
    Press("CloseButton");
    Press("TrainingButton");
    Shoot("map_training");
    Press("CloseButton");

    // The id 1000 is listed twice, so it gets 16 pieces and the others 8 each, 48 in all. This
    // fills the storage with several kinds and leaves something to recycle.
    for (int id : {1000, 1000, 1001, 1002, 1005, 1006})
        for (int i = 0; i < 8; ++i)
            TheStorage().AddGarbageItem(id);
    Press("StorageButton");
    Press("RecycleButton");
    Shoot("map_storage");
    Press("CloseButton");

    Press("PlantsButton");
    Shoot("map_plants");
    Press("PlantLine");
    // Moves the clock while the plant's window is open, so the picture shows it with time gone by
    // rather than at the very start.
    clock.AdvanceSeconds(200);
    Shoot("map_plant");
    Press("PlantUpgradeButton");
    Shoot("map_upgrade");
    // Two closes, one for the upgrade window on top and one for the plant's window beneath it.
    Press("CloseButton");
    Press("CloseButton");

    Press("StatisticsButton");
    Shoot("map_statistics");
    Press("CloseButton");

    // The reward is filled in by hand, so the window can be shown without earning a level. It
    // stays in scope until after the press that dismisses the window.
    LevelUpRewardController reward;
    reward.level = 1;
    reward.coins = 150;
    reward.parts = 5;
    reward.diamonds = 1;
    MapWindows::ShowLevelUp(reward, nullptr);
    Shoot("map_levelup");
    Press("Choice0Button");
}

TEST_F(MapScreenshotFlow, AfterAnAbsenceOneWindowSumsUpWhatThePlantsAndTimersDid) {
    language = "en";
    for (int i = 0; i < 8; ++i)
        TheStorage().AddGarbageItem(1000);
    // Coins and parts are set so that the storage upgrade can be paid for; the ASSERT on
    // UpdateInProgress stops the test here if it did not start.
    Player().SetCoinsCount(400);
    Player().SetPartsCount(5);
    Press("StorageButton");
    Press("RecycleButton");
    Press("StorageUpgradeButton");
    Press("UpgradeStorageButton");
    ASSERT_TRUE(TheStorage().UpdateInProgress());
    Press("CloseButton");
    Press("CloseButton");
    // One refused contract leaves room for the one the contracts timer brings.
    Press("Location1");
    Press("ContractLine");
    Press("RefuseButton");
    ASSERT_EQ(MapLocation(1)->AvailableContracts().size(), 2u);

    Shutdown();
    // The clock moves between shutdown and launch, so the two hours count as absence and not as
    // play. They outlast the recycling of one block, the storage upgrade and the wait for a new
    // contract, which gives the three figures checked below.
    clock.AdvanceSeconds(2 * 3600);
    Launch(RendererKind::Offscreen);
    ASSERT_TRUE(driver->RunUntil([] { return Window("AwayWindow") != nullptr; }, 90));
    const auto figures = AwaySummary::Current();
    EXPECT_EQ(figures.delivered.CountByID(2000), 1) << "the pellets of the queued block";
    EXPECT_EQ(figures.upgrades, 1) << "the storage upgrade";
    EXPECT_EQ(figures.contracts, 1);
    EXPECT_EQ(TheStorage().Level(), 1);
    Shoot("map_away");
    EXPECT_FALSE(AwaySummary::Gathering()) << "once per run";
}

// The storage's upgrade window opened over the storage: its frame is as tall as what it shows, and
// the map around both windows is dimmed no more than around the storage alone.
TEST_F(MapScreenshotFlow, AWindowOverAWindowFitsItsContentAndTheDimmingStaysEven) {
    auto& renderer = static_cast<OffscreenRenderer&>(engine->GetRenderer());
    Press("StorageButton");
    driver->RunFrames(12);
    // The pixel is read once with only the storage open and again with the upgrade window over it.
    // Exact equality works because nothing else at that spot changes; a second layer of shade
    // would darken it.
    const Vec2 mapPoint{6, 500}; // left of both windows' boxes
    const auto alone = renderer.PixelAt(static_cast<int>(mapPoint.x), static_cast<int>(mapPoint.y));
    Press("StorageUpgradeButton");
    driver->RunFrames(12);
    auto* upgrade = dynamic_cast<PopUpsController*>(Window("UpgradeWindow"));
    ASSERT_NE(upgrade, nullptr);
    auto* storage = dynamic_cast<PopUpsController*>(Window("StorageWindow"));
    ASSERT_NE(storage, nullptr);
    const Rect front = upgrade->Box().CanvasRect();
    const Rect back = storage->Box().CanvasRect();
    // With a storage frame 600 high, the upgrade's must stay under 360. The centres are then
    // compared as y plus half the height, so a frame at 100 with height 600 and one at 250 with
    // height 300 both centre on 400.
    EXPECT_LT(front.h, back.h * 0.6f) << "one panel of content in a frame of its own size";
    EXPECT_NEAR(front.y + front.h / 2, back.y + back.h / 2, 2) << "centred where it stood";
    EXPECT_EQ(renderer.PixelAt(static_cast<int>(mapPoint.x), static_cast<int>(mapPoint.y)), alone)
        << "the map is dimmed once, not once per window";
    SaveScreenshot("map_window_over_window.png");
}

// A week of played days on a moved clock: each day blocks sold and a plant's delivery, every other
// day a contract settled, booked as the storage, the plants and the locations book them; the
// statistics chart shows the seven days.
TEST_F(MapScreenshotFlow, TheStatisticsChartShowsAWeekOfPlayedDays) {
    clock.Set(*ParseDateTime("12/18/2026 10:00:00"));
    auto* stats = GameStatistic::Instance();
    // Sales per day run 1, 2, 3, 1, 2, 3, 1, and recycled pieces alternate between 1 and 2, so the
    // days differ in the chart. Contracts fall on days 0, 2, 4 and 6 with prices 60, 80, 100 and
    // 120.
    for (int day = 0; day < 7; ++day) {
        for (int sale = 0; sale <= day % 3; ++sale)
            EconomyStats()->AddSelledItems(ObjectsSetData(1000, 4), 4);
        EconomyStats()->AddRecycledItems(ObjectsSetData(2000, 1 + day % 2));
        if (day % 2 == 0)
            stats->AddCompletedContract(
                Json{{"id", 900 + day},
                     {"price", 60 + 10 * day},
                     {"collected", {{"list", {{{"id", 1001}, {"count", 20 + 6 * day}}}}}}});
        // The clock also moves after the last day and ends on 12/25, but nothing is booked then,
        // so seven days are expected and not eight.
        clock.Advance(std::chrono::hours(24));
    }
    const auto& daily = GameStatistic::Instance()->Daily();
    ASSERT_EQ(daily.size(), 7u);
    EXPECT_EQ(daily.front().day, "12/18/2026");
    EXPECT_GT(daily.back().capitalization, daily.front().capitalization);
    for (const std::string code : {"en", "ru"}) {
        language = code;
        ASSERT_TRUE(Localization()->SetCurrentLanguage(code));
        Press("StatisticsButton");
        ASSERT_NE(Window("DailyChart"), nullptr);
        Shoot("map_statistics_week");
        Press("CloseButton");
    }
}

// A won contract's rewards are seen arriving when the map opens: coins and parts fly into their
// counters, which roll up to what the profile holds, the stars' experience into its bar, and the
// collected garbage into the storage button.
TEST_F(MapScreenshotFlow, AWonContractsRewardsFlyIntoTheirCountersWhenTheMapOpens) {
    language = "en";
    Press("QuickPlayButton");
    // A full storage may put a question before the match; the choice is pressed only if the window
    // is there, so the test works either way.
    if (Window("StorageFullWindow")) Press("Choice1Button");
    driver->RunFrames(3);
    ASSERT_NE(MatchBoard::Instance(), nullptr);
    BoardBot bot(*driver, BotStrategy::Greedy);
    ASSERT_TRUE(bot.PlayLevel(30000).won);
    ASSERT_TRUE(driver->RunUntil([] { return MapScene::Instance() != nullptr; }, 300));
    // Fetched only after the map is back, since the flights belong to what the match has just
    // earned. The test then waits for one to start, because the map may stand for some frames
    // before it.
    auto* flights = RewardFlights::Instance();
    ASSERT_NE(flights, nullptr);
    ASSERT_TRUE(driver->RunUntil([flights] { return flights->InFlight() > 0; }, 60));
    auto* header = MapScene::Instance()->header;
    // The profile already holds the full sum while the header keeps part of it back, so the label
    // must differ from the balance until the flights land.
    EXPECT_GT(header->heldCoins, 0) << "the price is still on its way";
    EXPECT_NE(header->coinsLabel->text, MapLook::CoinsText(Player().Coins()));
    driver->RunFrames(6);
    Shoot("map_reward_flight");
    ASSERT_TRUE(driver->RunUntil([flights] { return flights->InFlight() == 0; }, 300));
    // Landing only releases the sum; the label still needs frames to roll up, so the text is
    // compared after these twenty.
    driver->RunFrames(20);
    EXPECT_EQ(header->heldCoins, 0);
    EXPECT_EQ(header->coinsLabel->text, MapLook::CoinsText(Player().Coins()))
        << "the counter rolled up to the balance";
    EXPECT_EQ(header->partsLabel->text, std::to_string(Player().Parts()));
    EXPECT_GT(TheStorage().GetOccupiedVolume(), 0);
}

// A sale: the block's icon reaches the sell mark in 0.25 s and only then does the notice show; the
// coins it brought fly from the mark into the counter.
TEST_F(MapScreenshotFlow, ASoldBlockFliesToItsMarkThenItsCoinsIntoTheCounter) {
    for (const std::string code : {"en", "ru"}) {
        language = code;
        ASSERT_TRUE(Localization()->SetCurrentLanguage(code));
        for (int i = 0; i < 8; ++i)
            TheStorage().AddGarbageItem(1000);
        auto* flights = RewardFlights::Instance();
        // Adding garbage starts flights of its own. They must end first, or the count after the
        // sale would be above zero for the wrong reason.
        ASSERT_TRUE(driver->RunUntil([flights] { return flights->InFlight() == 0; }, 120))
            << "what came into the storage has flown in";
        Press("StorageButton");
        const std::string before = MapScene::Instance()->header->coinsLabel->text;
        const float coins = Player().Coins();
        Button* sell = Control("SellButton");
        ASSERT_NE(sell, nullptr);
        driver->Click(*sell);
        // These four frames end before the icon reaches the mark, and the eight below carry it
        // past. Changing the flight's length or the frame step means choosing both counts again.
        driver->RunFrames(4);
        EXPECT_GT(flights->InFlight(), 0) << "the icon on its way to the mark";
        EXPECT_EQ(Window("TopNotify"), nullptr) << "the notice waits for the flight";
        EXPECT_GT(Player().Coins(), coins) << "the sale itself is done at once";
        EXPECT_EQ(MapScene::Instance()->header->coinsLabel->text, before) << "its coins are not there yet";
        driver->RunFrames(8);
        EXPECT_NE(Window("TopNotify"), nullptr);
        EXPECT_GT(flights->InFlight(), 0) << "the coins fly";
        Shoot("map_sale_flight");
        ASSERT_TRUE(driver->RunUntil([flights] { return flights->InFlight() == 0; }, 120));
        driver->RunFrames(20);
        EXPECT_EQ(MapScene::Instance()->header->coinsLabel->text, MapLook::CoinsText(Player().Coins()));
        Press("CloseButton");
        // Lets the notice go away, because the Russian pass expects no TopNotify right after its
        // own sale.
        driver->RunFrames(100);
    }
}

TEST_F(MapScreenshotFlow, ThePlantWindowShowsEachQueuedBlocksTimeFromItsPlanAlsoAfterARestart) {
    language = "en";
    for (int i = 0; i < 16; ++i)
        TheStorage().AddGarbageItem(1000);
    Press("StorageButton");
    Press("RecycleButton");
    Press("RecycleButton");
    Press("CloseButton");
    // Two blocks of ten minutes: the first ends in 10 minutes, the second 10 minutes later.
    clock.AdvanceSeconds(5 * 60);
    auto openPlant = [&] {
        Press("PlantsButton");
        Press("PlantLine");
        ASSERT_NE(Window("PlantWindow"), nullptr);
    };
    // Reads the remaining time from the block's line by node name. Destroyed nodes are passed
    // over, as a closed window's lines may still be in the tree, and the text "no block" stands
    // for a missing line or label, so the absence can be compared like a time.
    auto rest = [](int block) {
        Node* line = nullptr;
        SceneManager::Get().Persistent().Visit([&](Node& n) {
            if (!line && n.Name() == "Block" + std::to_string(block) && !n.IsDestroyed()) line = &n;
        });
        auto* label = line ? dynamic_cast<Label*>(line->FindChild("Rest")) : nullptr;
        return label ? label->text : std::string("no block");
    };
    openPlant();
    // The rule's line: a block of bottles in, a piece of pellets out, each with volume and price.
    const GarbageItem* bottle = GarbageSettings::Find(1000);
    const GarbageItem* pellets = GarbageSettings::Find(2000);
    ASSERT_TRUE(bottle && pellets);
    EXPECT_TRUE(Shown(TrFormat("plant_rule_volume_price", MapLook::Fixed1(bottle->GetBlockVolume()),
                               MapLook::PriceText(bottle->GetPrice()))));
    EXPECT_TRUE(Shown(TrFormat("plant_rule_volume_price", MapLook::Fixed1(pellets->GetElementVolume()),
                               MapLook::PriceText(pellets->PiecePrice()))));
    // After 5 of the first block's 10 minutes, 5 remain; the second adds its own 10 to that and
    // shows 15.
    EXPECT_EQ(rest(0), "05:00");
    EXPECT_EQ(rest(1), "15:00") << "it waits for the first";
    Shoot("map_plant_queue");

    Shutdown();
    clock.AdvanceSeconds(10 * 60);
    Launch(RendererKind::Offscreen);
    ASSERT_TRUE(driver->RunUntil([] { return Window("AwayWindow") != nullptr; }, 90));
    driver->RunFrames(30); // it fades in
    Press("CloseButton");
    openPlant();
    EXPECT_EQ(rest(0), "05:00") << "the second block, half done";
    EXPECT_EQ(rest(1), "no block");
    Shoot("map_plant_queue_restarted");
}

// The plastics plant's level 2 asks for player level 2 (row 1's playerLevel 1): with the money
// but not the level, neither window starts it; at the level the offer's button does.
TEST_F(MapScreenshotFlow, APlantUpgradeAndPurchaseAskForThePlayersLevelInEnglishAndRussian) {
    // Plenty of money, so that the player's level is the only thing that can refuse the upgrade or
    // the purchase.
    Player().SetCoinsCount(5000);
    Player().SetPartsCount(50);
    // Clicks the named window's own button, since two windows can be open at once and both may
    // have a control called CloseButton. The ASSERT leaves the lambda before a null window is
    // used.
    auto close = [&](const std::string& window) {
        auto* w = dynamic_cast<MapPopup*>(Window(window));
        ASSERT_NE(w, nullptr) << window;
        driver->Click(*w->closeButton);
        driver->RunFrames(10);
    };
    auto offer = [&](Plant& plant, PlantOfferWindow::Offer kind) {
        PlantOfferWindow::Open(plant, kind);
        driver->RunFrames(10);
    };
    Plant* plastics = PlantById(1);
    Plant* foundry = PlantById(2);
    ASSERT_TRUE(foundry->Blocked());
    for (const std::string code : {"en", "ru"}) {
        language = code;
        ASSERT_TRUE(Localization()->SetCurrentLanguage(code));
        Press("PlantsButton");
        Press("PlantLine");
        Press("PlantUpgradeButton");
        ASSERT_NE(Window("PlantOfferWindow"), nullptr) << "the description's upgrade button opens it";
        EXPECT_EQ(Control("PlantUpgradeStartButton"), nullptr) << "not offered below the level";
        EXPECT_TRUE(Shown(TrFormat("plant_upgrade_player_level_requirement", "2")));
        Shoot("plant_upgrade_offer_level_lacking");
        close("PlantOfferWindow");
        close("PlantWindow");
        // The upgrade window's panel refuses it too.
        UpgradeWindow::Open(nullptr, std::static_pointer_cast<Plant>(plastics->shared_from_this()));
        driver->RunFrames(10);
        Press("UpgradePlantButton");
        EXPECT_FALSE(plastics->UpdateInProgress());
        // The unchanged balance shows that the refused press took no money, and it leaves the
        // Russian pass with the same starting state.
        EXPECT_FLOAT_EQ(Player().Coins(), 5000);
        close("UpgradeWindow");
        offer(*foundry, PlantOfferWindow::Offer::Purchase);
        EXPECT_EQ(Control("PlantBuyButton"), nullptr);
        Shoot("plant_purchase_offer_level_lacking");
        close("PlantOfferWindow");
    }

    // Levels are stored from 0, so 1 is the level the texts call 2.
    Player().SetDiffLevel(1);
    for (const std::string code : {"en", "ru"}) {
        language = code;
        ASSERT_TRUE(Localization()->SetCurrentLanguage(code));
        offer(*foundry, PlantOfferWindow::Offer::Purchase);
        EXPECT_NE(Control("PlantBuyButton"), nullptr);
        Shoot("plant_purchase_offer");
        close("PlantOfferWindow");
        offer(*plastics, PlantOfferWindow::Offer::Upgrade);
        EXPECT_NE(Control("PlantUpgradeStartButton"), nullptr);
        Shoot("plant_upgrade_offer");
        close("PlantOfferWindow");
    }
    // The upgrade is started only after both languages are done, because a running upgrade would
    // change the offer for the second pass. The price of 300 takes the balance from 5000 to 4700.
    offer(*plastics, PlantOfferWindow::Offer::Upgrade);
    const double coins = Player().Coins();
    Press("PlantUpgradeStartButton");
    EXPECT_TRUE(plastics->UpdateInProgress());
    EXPECT_EQ(Player().Coins(), coins - 300);
    EXPECT_EQ(Window("PlantOfferWindow"), nullptr) << "it closes once it started the upgrade";
}
