/*
 * Plays the game from its map through the buttons a player would press, with real content, a
 * memory store and a clock that moves only when a test advances it. A test usually sets the
 * player's or the storage's state directly, presses controls by name, and then checks the model,
 * the open windows and the texts they show. Changes become visible when frames are run, so the
 * number of frames between a press and a check matters. The later tests follow the images that fly
 * between plants, storage and header, and they first wait for earlier flights to land. Two tests
 * replace global hooks and put them back at their end.
 */
#include "MapFlowFixture.h"
#include "app/BoardBot.h"
#include "app/StateDump.h"
#include "board/objects/Creator.h"
#include "contracts/Contract.h"
#include "economy/Plant.h"
#include "economy/Tool.h"
#include "platform/input/Input.h"
#include "platform/services/AddressOpener.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "play/MatchBoard.h"
#include "player/GameStatistic.h"
#include "player/LevelUpEvents.h"
#include "ui/map/LocationView.h"
#include "ui/map/MapHeader.h"
#include "ui/map/MapWindows.h"
#include "ui/map/RewardFlights.h"
#include "ui/map/UpgradeWindow.h"

#include <algorithm>
#include <chrono>

namespace {
// The numbers start at 1. The tests look a location up through the map instead of holding one of
// their own.
std::shared_ptr<Location> MapLocation(unsigned number) {
    return LocationsMap::Instance()->GetLocation(number);
}

// Searches only the persistent root, where the windows are, and not the map scene. A missing node,
// or one that is not a label, gives an empty string, so a comparison with a real text fails
// instead of reading null.
std::string LabelText(const std::string& name) {
    auto* l = dynamic_cast<Label*>(MapLook::FindDeep(SceneManager::Get().Persistent(), name));
    return l ? l->text : std::string{};
}
} // namespace

// Presses a blocked location and then an open one, and compares the two outcomes: a window telling
// about the block with no location opened, against the list of contracts.
TEST_F(MapFlow, ANewProfileOpensOnTheFirstLocationWithAFullListAndTheOthersBlocked) {
    ASSERT_NE(LocationsMap::Instance(), nullptr);
    auto first = MapLocation(1);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->Blocked());
    // A new profile starts with the list at its maximum, so the count label checked further down
    // shows the same number on both sides of the slash.
    EXPECT_EQ(static_cast<int>(first->AvailableContracts().size()), first->difficulty.GetMaxContractsCount());
    for (unsigned n = 2; n <= 4; ++n)
        EXPECT_TRUE(MapLocation(n)->Blocked()) << n;

    // A blocked location only tells at which level it opens.
    Press("Location2");
    // Both halves matter: the notice is shown, and the press has not opened the location behind
    // it.
    EXPECT_NE(Window("BlockedLocationWindow"), nullptr);
    EXPECT_EQ(MapScene::Instance()->OpenLocation(), nullptr);
    Press("Choice0Button");

    Press("Location1");
    auto* view = MapScene::Instance()->OpenLocation();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Lines().size(), first->AvailableContracts().size());
    EXPECT_EQ(view->countLabel->text, std::to_string(first->AvailableContracts().size()) + "/" +
                                          std::to_string(first->difficulty.GetMaxContractsCount()));
    Press("BackButton");
    EXPECT_EQ(MapScene::Instance()->OpenLocation(), nullptr);
}

// Control takes the first shown button of a name, so pressing ContractLine opens the description
// of the first contract in the list.
TEST_F(MapFlow, TheDescriptionsBackgroundClosesItAndTheStorageClosesTheLocationUnderIt) {
    Press("Location1");
    Press("ContractLine");
    auto* view = MapScene::Instance()->OpenLocation();
    ASSERT_TRUE(view->description->ActiveSelf());
    Press("DescriptionBackground");
    EXPECT_FALSE(view->description->ActiveSelf());
    EXPECT_EQ(MapLocation(1)->GetContractForceStart(), MapLocation(1)->AvailableContracts().front())
        << "closing the description forgets the choice";
    Press("StorageButton");
    ASSERT_NE(Window("StorageWindow"), nullptr);
    EXPECT_EQ(MapScene::Instance()->OpenLocation(), nullptr) << "the location's panel is closed under it";
}

TEST_F(MapFlow, TheRatePromptsGoodAnswerOpensTheGamesPageAndTheOtherOpensNothing) {
    std::vector<std::string> opened;
    // Replaces what opens addresses with a recorder, so the test needs no browser. Returning true
    // reports the address as opened.
    AddressOpener::Set([&](std::string_view address) {
        opened.emplace_back(address);
        return true;
    });
    MapWindows::ShowRateGame(nullptr);
    driver->RunFrames(10);
    Press("Choice0Button"); // later
    EXPECT_TRUE(opened.empty());
    MapWindows::ShowRateGame(nullptr);
    driver->RunFrames(10);
    Press("Choice1Button"); // yes
    EXPECT_EQ(opened, std::vector<std::string>{Player().settings.rateGameAddress});
    // Without this, an empty setting would pass the comparison above, as an empty address would
    // equal an empty address.
    EXPECT_FALSE(Player().settings.rateGameAddress.empty()) << "content/profile_settings.json names it";
    EXPECT_EQ(store.GetInt(LevelUpEvents::RateGameKey), 1);
    // The recorder refers to the local `opened`, so it must not outlive the test.
    AddressOpener::Set({});
}

TEST_F(MapFlow, RefusingAContractThroughItsDescriptionRemovesItAndChargesTheRefusal) {
    Press("Location1");
    auto first = MapLocation(1);
    // A copy, not a reference, so it still holds the old list after the press has removed a
    // contract from the real one.
    const auto before = first->AvailableContracts();
    const auto refused = before.front();
    // The price is read before the press, while the contract is still on offer, and the player's
    // coins are compared with it afterwards.
    const int refusePrice = refused->getCalculatedRefusePrice();
    const float coins = Player().Coins();
    Press("ContractLine");
    auto* view = MapScene::Instance()->OpenLocation();
    ASSERT_TRUE(view->description->ActiveSelf());
    Press("RefuseButton");
    EXPECT_FALSE(view->description->ActiveSelf());
    EXPECT_EQ(first->AvailableContracts().size(), before.size() - 1);
    EXPECT_EQ(first->FindContract(refused->id), nullptr);
    EXPECT_FLOAT_EQ(Player().Coins(), coins - static_cast<float>(refusePrice));
    // A refusal shows in three places besides the coins: the location's list, the statistics and
    // the lines of the open view. They are checked separately because each could be left behind.
    EXPECT_EQ(GameStatistic::Instance()->RejectedContracts().size(), 1u);
    EXPECT_EQ(view->Lines().size(), before.size() - 1);
}

TEST_F(MapFlow, SellingABlockFromTheStoragePaysItsPriceAndTakesItOut) {
    // Bottles: blocks of 2 m³ of 0.25 m³ pieces, 4 coins a block.
    for (int i = 0; i < 10; ++i)
        TheStorage().AddGarbageItem(1000);
    const float coins = Player().Coins();
    Press("StorageButton");
    ASSERT_NE(Window("StorageWindow"), nullptr);
    Press("SellButton");
    // One block needs 2 / 0.25 = 8 pieces, so of the 10 put in, 8 are sold and 2 stay.
    EXPECT_EQ(TheStorage().CountById(1000), 2);
    EXPECT_FLOAT_EQ(Player().Coins(), coins + 4);
    EXPECT_EQ(GameStatistic::Instance()->Selled().CountByID(1000), 8);
    // Two pieces make no block: the press says what is missing and changes nothing.
    Press("SellButton");
    // The two pieces left fill 0.5 m³ of the 2 m³ a block needs, so neither the stock nor the
    // coins may move.
    EXPECT_EQ(TheStorage().CountById(1000), 2);
    EXPECT_FLOAT_EQ(Player().Coins(), coins + 4);
}

TEST_F(MapFlow, ABlockSentToAPlantComesBackAsItsProductWhenTheClockHasMoved) {
    // Eight pieces are exactly one block, so sending it to the plant leaves none in the storage.
    for (int i = 0; i < 8; ++i)
        TheStorage().AddGarbageItem(1000);
    Press("StorageButton");
    Press("RecycleButton");
    Plant* plastics = PlantById(1);
    ASSERT_NE(plastics, nullptr);
    EXPECT_EQ(plastics->QueueLength(), 1);
    EXPECT_EQ(TheStorage().CountById(1000), 0);
    // The product must not be there yet: the block is queued, and the clock has not moved since.
    EXPECT_EQ(TheStorage().CountById(2000), 0);
    // Ten minutes at speed 1 make one piece of pellets.
    clock.AdvanceSeconds(601);
    // The clock was moved one second past the 600 the piece takes. The plant notices this only
    // when frames are run.
    driver->RunFrames(3);
    EXPECT_EQ(plastics->QueueLength(), 0);
    EXPECT_EQ(TheStorage().CountById(2000), 1);
    // The statistics count what the plants made.
    EXPECT_EQ(GameStatistic::Instance()->Recycled().CountByID(2000), 1);
}

TEST_F(MapFlow, APlantIsBoughtFromItsDescriptionOnceThePlayerCanPay) {
    // The profile starts without these means, so they are set directly. The frames that follow let
    // the map take them in before the plant is looked at.
    Player().SetDiffLevel(1);
    Player().SetCoinsCount(1000);
    Player().SetPartsCount(20);
    driver->RunFrames(2);
    Plant* foundry = PlantById(2);
    ASSERT_TRUE(foundry->Blocked());
    Press("PlantsButton");
    ASSERT_NE(Window("PlantsWindow"), nullptr);
    // The second line is the foundry.
    Button* line = nullptr;
    // Press would take the first line, so the second is searched by hand. The index grows only on
    // nodes named PlantLine, because the name is tested first: the first such line sees 0 and the
    // second sees 1.
    int index = 0;
    SceneManager::Get().Persistent().Visit([&](Node& n) {
        if (n.Name() == "PlantLine" && index++ == 1) line = dynamic_cast<Button*>(&n);
    });
    ASSERT_NE(line, nullptr);
    // The same click and ten frames that Press uses, for a button already found.
    driver->Click(*line);
    driver->RunFrames(10);
    ASSERT_NE(Window("PlantWindow"), nullptr);
    Press("BuyButton");
    ASSERT_NE(Window("PlantOfferWindow"), nullptr) << "the purchase window shows the price first";
    Press("PlantBuyButton");
    // The purchase takes effect only with the second button: the first one, BuyButton, opens the
    // offer, and the press on PlantBuyButton pays.
    EXPECT_FALSE(foundry->Blocked());
    // The price can be read from the difference: 1000 - 700 = 300 coins and 20 - 15 = 5 parts.
    EXPECT_FLOAT_EQ(Player().Coins(), 700);
    EXPECT_EQ(Player().Parts(), 15);
}

TEST_F(MapFlow, AStorageUpgradeStartsForCoinsAndPartsAndDiamondsFinishIt) {
    // Enough for one upgrade: 300 of the 400 coins and all 5 parts go at the start, and finishing
    // it at once takes 2 of the 3 diamonds.
    Player().SetCoinsCount(400);
    Player().SetPartsCount(5);
    Player().SetDiamondsCount(3);
    Press("StorageButton");
    Press("StorageUpgradeButton");
    ASSERT_NE(Window("UpgradeWindow"), nullptr);
    Press("UpgradeStorageButton");
    EXPECT_TRUE(TheStorage().UpdateInProgress());
    EXPECT_FLOAT_EQ(Player().Coins(), 100);
    EXPECT_EQ(Player().Parts(), 0);
    Press("DiamondsStorageButton");
    EXPECT_FALSE(TheStorage().UpdateInProgress());
    // The level rises when the upgrade is finished, not when it is paid for, and the larger volume
    // comes with it.
    EXPECT_EQ(TheStorage().Level(), 1);
    EXPECT_EQ(Player().Diamonds(), 1);
    EXPECT_FLOAT_EQ(TheStorage().GetFullVolume(), 30);
}

// The clock stands still between the presses: no tick comes after a window opens.
TEST_F(MapFlow, TimerTextsShowTheTimeLeftAsSoonAsTheirWindowOpens) {
    Player().SetCoinsCount(400);
    Player().SetPartsCount(5);
    Press("StorageButton");
    Press("StorageUpgradeButton");
    Press("UpgradeStorageButton");
    ASSERT_TRUE(TheStorage().UpdateInProgress());
    // Two presses for two windows: the first closes the upgrade window in front, the second the
    // storage window under it.
    Press("CloseButton");
    Press("CloseButton");
    clock.AdvanceSeconds(100); // of the upgrade's 600 s
    driver->RunFrames(3);
    Press("StorageButton");
    // 600 - 100 = 500 seconds left, which is 8 minutes and 20 seconds.
    EXPECT_EQ(LabelText("StorageTimer"), "08:20");
    Press("CloseButton");
    UpgradeWindow::Open(nullptr, nullptr);
    driver->RunFrames(10);
    // The expected text is built with the same formatter and translation the game has, so the test
    // fixes the 500 seconds and not the wording.
    EXPECT_EQ(LabelText("UpgradeRest0"), TrFormat("plant_upgrade_time_left", MapLook::RestText(500)));
    Press("CloseButton");
    ASSERT_EQ(Window("UpgradeWindow"), nullptr);
    Press("Location1");
    Label* timer = nullptr;
    // The label may belong to a window or to the map scene, so both roots are searched, the
    // persistent one first; once found, it is not replaced.
    for (Node* root : {&SceneManager::Get().Persistent(), &SceneManager::Get().Root()})
        if (!timer) timer = dynamic_cast<Label*>(MapLook::FindDeep(*root, "ContractsTimerText"));
    ASSERT_NE(timer, nullptr);
    // Only checked for not being empty, because the time left on this timer is not set by the
    // test.
    EXPECT_NE(timer->text, "") << "the contracts timer's time left";
}

// Press fails when the control is missing, so this also shows that the upgrade button stays
// available to a player who cannot pay. Pressing it must leave the level and the state as they
// were.
TEST_F(MapFlow, AnUpgradeWithoutTheMoneySaysSoAndStartsNothing) {
    Player().SetCoinsCount(0);
    Player().SetPartsCount(0);
    Press("StorageButton");
    Press("StorageUpgradeButton");
    Press("UpgradeStorageButton");
    EXPECT_FALSE(TheStorage().UpdateInProgress());
    EXPECT_EQ(TheStorage().Level(), 0);
}

TEST_F(MapFlow, QuickPlayWinsAContractAndTheMapSettlesIt) {
    auto first = MapLocation(1);
    const auto count = first->AvailableContracts().size();
    // The id is kept as a number because the contract itself leaves the list once it is won.
    const int played = first->GetContractForceStart()->id;
    Press("QuickPlayButton");
    // The question about a full storage does not have to appear, so it is answered only when it is
    // there.
    if (Window("StorageFullWindow")) Press("Choice1Button");
    driver->RunFrames(3);
    ASSERT_NE(MatchBoard::Instance(), nullptr) << "the play did not start";
    ASSERT_EQ(MatchScene::Play().contract->Id(), played);
    // The bot plays the level on the board until it ends or its limit is reached. A loss stops the
    // test here, since nothing below would hold.
    BoardBot bot(*driver, BotStrategy::Greedy);
    const auto result = bot.PlayLevel(30000);
    ASSERT_TRUE(result.won);
    // After the win the game goes back to the map by itself; the test only waits for it, and the
    // further frames let the result be settled.
    ASSERT_TRUE(driver->RunUntil([] { return MapScene::Instance() != nullptr; }, 300));
    driver->RunFrames(40);
    // Settled: gone from the list, counted, its garbage in the storage.
    first = MapLocation(1);
    EXPECT_EQ(first->FindContract(played), nullptr);
    EXPECT_EQ(GameStatistic::Instance()->GetCompleteContrCount(), 1);
    EXPECT_GT(TheStorage().GetOccupiedVolume(), 0);
    // A lower bound only: one contract was taken away, and a new one may already have filled its
    // place.
    EXPECT_GE(first->AvailableContracts().size(), count - 1);
    // The statistics window counts it, with the volume it brought.
    Press("StatisticsButton");
    EXPECT_EQ(LabelText("StatsValue1"), "Contracts finished: 1");
    // Cut down to a whole number, as the window shows it. The check for more than zero keeps the
    // comparison of texts from passing on a play that brought nothing.
    const int sorted = static_cast<int>(GameStatistic::Instance()->GetSortedVolume());
    EXPECT_GT(sorted, 0);
    EXPECT_EQ(LabelText("StatsValue2"), "Waste sorted: " + std::to_string(sorted) + " m³");
}

TEST_F(MapFlow, TheStatisticsWindowShowsTheFiguresOfTheBusiness) {
    // Eight pieces make one block, so a single press on the sell button empties the stock and
    // earns the 4 coins expected below.
    for (int i = 0; i < 8; ++i)
        TheStorage().AddGarbageItem(1000);
    Press("StorageButton");
    Press("SellButton");
    Press("CloseButton");
    ASSERT_EQ(Window("StorageWindow"), nullptr);
    Press("StatisticsButton");
    ASSERT_NE(Window("StatisticsWindow"), nullptr);
    auto* stats = GameStatistic::Instance();
    // The English table: the sold block brought 4 coins; sorted counts what won contracts brought.
    EXPECT_FLOAT_EQ(stats->GetCaptalization(), 4);
    EXPECT_EQ(LabelText("StatsValue0"), "Capitalization: 4$");
    EXPECT_EQ(LabelText("StatsValue1"), "Contracts finished: 0");
    // The pieces were put into the storage directly and not won with a contract, so they do not
    // count as sorted although they were sold.
    EXPECT_EQ(LabelText("StatsValue2"), "Waste sorted: 0 m³");
    EXPECT_EQ(LabelText("StatsValue3"), "Waste recycled: 0 m³");
    EXPECT_EQ(LabelText("StatsLevel"), "Level 1");
}

TEST_F(MapFlow, AWornToolIsRepairedForPartsFromTheUpgradeWindow) {
    Press("Location1");
    // The location names its tool, and ToolOf gives the one the world keeps for it. Force has to
    // be changed on that one for the upgrade window to show it.
    auto tool = MapWorld::ToolOf(MapLocation(1)->Tool().get());
    ASSERT_NE(tool, nullptr);
    tool->SetForceCount(0);
    // Two parts more than the repair costs, so that exactly two are left if the right price is
    // taken.
    Player().SetPartsCount(tool->repairData.parts + 2);
    Press("MapUpgradeButton");
    ASSERT_NE(Window("UpgradeWindow"), nullptr);
    Press("RepairToolButton");
    EXPECT_GT(tool->Force(), 0);
    EXPECT_EQ(Player().Parts(), 2);
    // A tool at full force offers no repair.
    tool->SetDefaultForce();
    driver->RunFrames(3);
    EXPECT_EQ(Control("RepairToolButton"), nullptr);
}

TEST_F(MapFlow, TheBackButtonClosesTheWindowInFrontThenTheLocationThenAsksToLeave) {
    // The key goes in through the engine's input, so it takes the same way as a real one. It is
    // acted on in the frames that follow, not in the call itself.
    auto back = [this] {
        engine->GetInput().Inject(InputKind::Back);
        driver->RunFrames(10);
    };
    Press("Location1");
    Press("MapUpgradeButton");
    ASSERT_NE(Window("UpgradeWindow"), nullptr);
    back();
    EXPECT_EQ(Window("UpgradeWindow"), nullptr);
    EXPECT_NE(MapScene::Instance()->OpenLocation(), nullptr) << "one step at a time";
    back();
    EXPECT_EQ(MapScene::Instance()->OpenLocation(), nullptr);
    back();
    // With no window and no location left to close, the third press asks whether to leave.
    EXPECT_NE(Window("QuestionWindow"), nullptr);
}

// A plant's product flies from the plant on the map into the storage button.
TEST_F(MapFlow, APlantsProductFliesFromThePlantIntoTheStorage) {
    for (int i = 0; i < 8; ++i)
        TheStorage().AddGarbageItem(1000);
    Press("StorageButton");
    Press("RecycleButton");
    Press("CloseButton");
    auto* flights = RewardFlights::Instance();
    ASSERT_NE(flights, nullptr);
    // The pieces put in at the start and the sale to the plant may have images under way. Waiting
    // for them to land leaves only the delivery's own flight to be found later.
    ASSERT_TRUE(driver->RunUntil([flights] { return flights->InFlight() == 0; }, 120));
    Plant* plastics = PlantById(1);
    ASSERT_NE(plastics, nullptr);
    // The plant stands in the world while the flying image lies on the canvas, so the position is
    // converted before the two are compared.
    const Vec2 plant = engine->GetCamera().WorldToCanvas(plastics->GetPosition());
    clock.AdvanceSeconds(601);
    // Just one frame, so that the image is caught while it is still close to where it started.
    driver->RunFrames(1);
    ASSERT_EQ(TheStorage().CountById(2000), 1);
    std::vector<Image*> pellets;
    for (auto* image : SceneManager::Get().Root().FindAll<Image>())
        if (image->Name() == "Flight" && image->image == MapLook::GarbageImage(2000))
            pellets.push_back(image);
    // The name Flight together with the picture of kind 2000 picks out the pellet; exactly one
    // piece was made, so exactly one image may fly.
    ASSERT_EQ(pellets.size(), 1u);
    const Rect at = pellets[0]->CanvasRect();
    EXPECT_NEAR(at.Center().x, plant.x, 30) << "from the plant";
    EXPECT_NEAR(at.Center().y, plant.y, 60);
    const Vec2 storage = MapScene::Instance()->storageButton->CanvasRect().Center();
    // With 30 frames to a second this stops two frames before the flight ends, when the image is
    // almost at the button but has not yet been removed.
    driver->RunFrames(static_cast<int>(RewardFlights::FlightTime * 30) - 2);
    ASSERT_TRUE(Alive(pellets[0]->weak_from_this()));
    EXPECT_NEAR(pellets[0]->CanvasRect().Center().x, storage.x, 30) << "into the storage";
    EXPECT_NEAR(pellets[0]->CanvasRect().Center().y, storage.y, 30);
    ASSERT_TRUE(driver->RunUntil([flights] { return flights->InFlight() == 0; }, 30));
}

// The pieces that fly are the gains per kind, whatever the volume does: a sale and a plant's
// deliveries that leave the volume as it was still fly the new pieces from the plant.
TEST_F(MapFlow, DeliveriesFlyAlsoWhenASaleInTheSameFrameLeavesTheVolumeAsItWas) {
    for (int i = 0; i < 16; ++i)
        TheStorage().AddGarbageItem(1000);
    for (int i = 0; i < 5; ++i)
        TheStorage().AddGarbageItem(1001);
    // Sixteen pieces are two blocks, sent off one by one. Each has to report done, or the plant
    // would not have two pellets to deliver.
    ASSERT_TRUE(TheStorage().Recycle(1000).done);
    ASSERT_TRUE(TheStorage().Recycle(1000).done);
    auto* flights = RewardFlights::Instance();
    driver->RunFrames(1);
    ASSERT_GT(flights->InFlight(), 0) << "the pieces put in fly first";
    ASSERT_TRUE(driver->RunUntil([flights] { return flights->InFlight() == 0; }, 120));
    // Measured after both blocks have left for the plant, so that only the sale and the deliveries
    // can change it from here on.
    const float volume = TheStorage().GetOccupiedVolume();
    // A block of 1001 is five pieces of 0.2; two pellets of 2000 are 0.5 each.
    ASSERT_TRUE(TheStorage().Sell(1001).done);
    // Finishes the queue without moving the clock. No frame runs between the sale and this, so the
    // next frame sees both changes at once.
    PlantById(1)->ForceProcess();
    // The condition the test depends on: the sale takes out 5 × 0.2 = 1 and the pellets bring in 2
    // × 0.5 = 1, so the volume alone would show no change.
    ASSERT_NEAR(TheStorage().GetOccupiedVolume(), volume, 1e-4);
    ASSERT_EQ(TheStorage().CountById(2000), 2);
    driver->RunFrames(1);
    const Vec2 plant = engine->GetCamera().WorldToCanvas(PlantById(1)->GetPosition());
    int pellets = 0;
    for (auto* image : SceneManager::Get().Root().FindAll<Image>())
        if (image->Name() == "Flight" && image->image == MapLook::GarbageImage(2000)) {
            ++pellets;
            EXPECT_NEAR(image->CanvasRect().Center().x, plant.x, 30) << "from the plant";
        }
    EXPECT_EQ(pellets, 2);
    // The header holds back the coins that are still flying, so a value above zero means the sale
    // has its own flight.
    EXPECT_GT(MapScene::Instance()->header->heldCoins, 0) << "the sale's coins fly too";
}

// The storage's pieces are read only on the frames they changed; the profile's counters are
// watched every frame.
TEST_F(MapFlow, FramesWithoutAChangeInTheStorageDoNotReadIt) {
    auto* flights = RewardFlights::Instance();
    ASSERT_TRUE(driver->RunUntil([flights] { return flights->InFlight() == 0; }, 120));
    // Taken once the opening flights have landed, so that later looks can be counted from here.
    const int looks = flights->StorageLooks();
    Player().AddCoins(40);
    driver->RunFrames(2);
    EXPECT_GT(MapScene::Instance()->header->heldCoins, 0) << "the coins fly";
    driver->RunFrames(30);
    // Coins set off a flight of their own, but over all these frames the storage was not read
    // once.
    EXPECT_EQ(flights->StorageLooks(), looks);
    TheStorage().AddGarbageItem(1000);
    TheStorage().AddGarbageItem(1001);
    driver->RunFrames(30);
    EXPECT_EQ(flights->StorageLooks(), looks + 1) << "one look for the frame that saw both pieces";
}

// Experience won on the map fills the bar as it lands, and a new level is greeted by its fanfare.
TEST_F(MapFlow, ExperienceThatRaisesTheLevelFliesIntoTheBarAndPlaysTheFanfare) {
    std::vector<std::string> sounds;
    // The hook writes into the local `sounds`, so it is removed again on the last line.
    Creator::SoundHook = [&](std::string_view clip) { sounds.emplace_back(clip); };
    auto* header = MapScene::Instance()->header;
    const std::string shown = header->experienceLabel->text;
    // Adds just enough to end one point past the threshold: with T needed for level 1 and E owned,
    // T - E + 1 brings the total to T + 1.
    Player().AddExperience(Player().GetLevelExperience(1) - Player().Experience() + 1);
    // The profile rises to the new level at once, while the label and the fanfare wait until the
    // flight has landed.
    ASSERT_EQ(Player().DiffLevel(), 1);
    driver->RunFrames(2);
    EXPECT_GT(header->heldExperience, 0);
    EXPECT_EQ(header->experienceLabel->text, shown) << "not there before it lands";
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "level_up"), 0);
    auto* flights = RewardFlights::Instance();
    ASSERT_TRUE(driver->RunUntil([flights] { return flights->InFlight() == 0; }, 120));
    // Gives the header some frames after the landing to show the new value and play the sound,
    // which must then have been heard once and not again.
    driver->RunFrames(20);
    EXPECT_EQ(header->heldExperience, 0);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "level_up"), 1);
    EXPECT_NE(header->experienceLabel->text, shown);
    Creator::SoundHook = nullptr;
}

// One press, one action: taps that follow the tap on a location land on its list while the
// camera still flies there and must not open a contract's description.
TEST_F(MapFlow, FastTapsOnALocationOpenItsListAndNoContract) {
    // Found once and clicked three times, so that the later taps go to the same place even when
    // the list has come up over it.
    Button* location = Control("Location1");
    ASSERT_NE(location, nullptr);
    for (int i = 0; i < 3; ++i) {
        driver->Click(*location);
        // A single frame between the taps, unlike the ten that Press allows, so they arrive before
        // the camera has finished its flight.
        driver->RunFrames(1);
    }
    driver->RunFrames(20);
    auto* view = MapScene::Instance()->OpenLocation();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->description->ActiveSelf()) << "no description was tapped open";
    // The counter-check: the same line does open its description once the flight is over, so the
    // check above did not pass merely because taps have no effect.
    Press("ContractLine");
    EXPECT_TRUE(view->description->ActiveSelf()) << "a tap after the flight opens it";
}

// The dump lists only buttons a press at the listed place would press: not the map's under the
// Training window, not the levels scrolled out of its list.
TEST_F(MapFlow, TheDumpListsOnlyTheButtonsAPressThereWouldPress) {
    store.SetInt("tvmatch_toppassedlevel", 30); // every level open: the list scrolls to the last
    // The store belongs to the fixture and survives Shutdown. The second Launch starts the game on
    // it again, now with the passed levels written above.
    Shutdown();
    Launch(RendererKind::None);
    Press("TrainingButton");
    driver->RunFrames(20);
    ASSERT_NE(Window("TrainingWindow"), nullptr);
    int levels = 0;
    int levelButtons = 0;
    // Counts the active level buttons wherever they are, scrolled out of view or not, as the
    // number the dump is compared with.
    SceneManager::Get().Persistent().Visit([&](Node& n) {
        if (n.Name() == "LevelButton" && n.ActiveInHierarchy()) ++levelButtons;
    });
    const Json dump = DumpGameState();
    for (const auto& b : dump["buttons"]) {
        const std::string name = b["name"];
        for (const char* under : {"TrainingButton", "StorageButton", "PlantsButton", "QuickPlayButton"})
            EXPECT_NE(name, under) << "under the window";
        const float y = b["screen"][1].get<float>();
        EXPECT_GE(y, 0) << name;
        EXPECT_LT(y, 960) << name;
        if (name == "LevelButton") ++levels;
    }
    // Both limits are needed: above zero shows that the dump lists the levels in view, and below
    // the total shows that it leaves out the others.
    EXPECT_GT(levels, 0);
    EXPECT_LT(levels, levelButtons) << "rows out of the list's view are not listed";
}
