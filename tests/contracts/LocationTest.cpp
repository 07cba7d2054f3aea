/*
 * Runs locations and their map against an in-memory store and a hand-moved clock, and checks both
 * the live objects and the stored records. A test opens a map, acts on its locations, and often
 * calls Restart and Open again to see what survives a new start. Storage, tools and windows are
 * reached through static hooks on Location, which SetUp fills and TearDown clears. Drawing,
 * settling, timers, launching, quick play, plant chains and the camera flight are covered in turn.
 */
#include "contracts/Location.h"

#include "ContractsFixture.h"
#include "contracts/LocationsMap.h"
#include "economy/Plant.h"
#include "economy/Storage.h"
#include "economy/UpdateTimer.h"
#include "platform/Time.h"
#include "platform/services/LocalizationService.h"
#include "services/CsvLocalization.h"

#include <algorithm>
#include <filesystem>
#include <limits>

namespace {
// Both rows are the same and the terminable settings copy the usual ones, so neither the level nor
// the kind of contract changes what these tests expect. An unlockedLevel above the profile's level
// makes a blocked location.
LocationSettings Settings(unsigned number, int unlockedLevel, int maxContracts, int period = 100) {
    LocationSettings s;
    s.locNumber = number;
    s.difficulty.unlockedLevel = unlockedLevel;
    Difficult row;
    row.usualContractSettings.matchLevels = {{"l0", 0}, {"l1", 0}};
    row.usualContractSettings.elementsCount = 120;
    row.usualContractSettings.percentage = 30;
    row.usualContractSettings.price = 100;
    row.usualContractSettings.minTargetCount = 1;
    row.usualContractSettings.maxTargetCount = 3;
    row.usualContractSettings.sumTargetsCount = 30;
    row.terminableContractSettings = row.usualContractSettings;
    row.additionalElementsIds = {1000, 1001, 1002};
    row.elementsWeights = {{1000, 0, 0, 40}, {1001, 0, 0, 30}, {1002, 0, 0, 30}};
    row.maxContractsCount = maxContracts;
    row.contractsUpdateTime = period;
    s.difficulty.difficults = {row, row};
    return s;
}

// A tool that counts its refills.
class MemoryTool : public PlayTool {
  public:
    int Force() const override { return force; }
    int MaxForce() const override { return 30; }
    // The clamp makes a refill end at exactly 30 from any starting force, so 30 shows that a reset
    // took place and any lower value that it did not.
    void AddForce(int count) override { force = std::clamp(force + count, 0, 30); }
    int force = 5;
};
} // namespace

class LocationTest : public ContractsFixture {
  protected:
    // The hooks capture this and read its members at call time, so a test can change freeVolume or
    // a tool's force after the map is open.
    void SetUp() override {
        ContractsFixture::SetUp();
        Location::Economy.AddGarbage = [this](const ObjectSetCollection& g) { storage.AddCollection(g); };
        Location::Economy.FreeVolume = [this] { return freeVolume; };
        Location::Economy.LoadTool = [this](Node&, int number, bool) {
            // One tool is kept per number, so a second launch gets the same object with the force
            // it had left.
            auto& t = tools[number];
            if (!t) t = std::make_shared<MemoryTool>();
            return t;
        };
        Location::Economy.ResetTool = [](PlayTool& t) { t.AddForce(t.MaxForce()); };
    }
    // The map goes first, while the hooks, player, store and clock it was built on still exist.
    // The hooks and current values are static and would otherwise carry over into the next test,
    // with lambdas pointing at a destroyed fixture.
    void TearDown() override {
        if (map) map->Destroy();
        Location::Economy = {};
        Location::Windows = {};
        Location::CurrentContract.reset();
        Location::CurrentTool.reset();
        Location::CurrentLocationID = -100;
        ContractsFixture::TearDown();
    }

    // The map scene opened again: a new map with new locations over the same store.
    Location& Open(std::vector<LocationSettings> settings) {
        // Destroying the old map ends the locations under it, so a reference returned by an
        // earlier Open must not be used after this call.
        if (map) map->Destroy();
        map = Node::Create<LocationsMap>(nullptr);
        for (auto& s : settings)
            Node::Create<Location>(map.get(), std::move(s));
        // The map runs its start before its locations run theirs, and only then is the first
        // location handed out.
        map->RunStartIfNeeded();
        for (auto* l : map->FindAll<Location>())
            l->RunStartIfNeeded();
        return *map->GetAllLocations().front();
    }
    Location& Open(LocationSettings settings) {
        return Open(std::vector<LocationSettings>{std::move(settings)});
    }

    std::shared_ptr<LocationsMap> map;
    ObjectSetCollection storage;
    // Enough room for a launch to go ahead without the storage warning; a test sets 0 to bring the
    // warning up.
    float freeVolume = 1000;
    // Keyed by location number: tools[2] belongs to location 2.
    std::map<int, std::shared_ptr<MemoryTool>> tools;
};

// The first start draws four contracts, giving ids 1 to 4, one record each and a list of ids. The
// later start must read these back, which is why the first contract's JSON is compared and the id
// counter must not move.
TEST_F(LocationTest, TheFirstStartFillsTheListAndLaterStartsReadIt) {
    auto& l = Open(Settings(2, 0, 4));
    ASSERT_EQ(l.AvailableContracts().size(), 4u);
    EXPECT_EQ(store.GetInt("lastcontractid"), 4);
    EXPECT_EQ(store.GetString("location_2_contracts"), "1;2;3;4;");
    EXPECT_EQ(store.GetInt("location_2__started"), 1);
    for (int id = 1; id <= 4; ++id)
        EXPECT_TRUE(store.HasKey("location_2_" + std::to_string(id) + ".dat"));
    const Json first = l.AvailableContracts().front()->ToJson();

    Restart();
    auto& again = Open(Settings(2, 0, 4));
    ASSERT_EQ(again.AvailableContracts().size(), 4u) << "no new draw at a later start";
    EXPECT_EQ(store.GetInt("lastcontractid"), 4);
    EXPECT_EQ(again.AvailableContracts().front()->ToJson(), first);

    // The next id after the largest int would overflow, so the counter goes back to 1.
    store.SetInt("lastcontractid", std::numeric_limits<int>::max());
    EXPECT_EQ(Location::GetNextContractId(), 1) << "a damaged counter starts again";
    // The argument is a position in the list, not an id: position 3 holds contract 4. Its record
    // goes with it, so id 4 is the first free one after 2 and 3.
    again.DeleteAvailableContract(3);
    again.AddSingleContract();
    EXPECT_EQ(again.AvailableContracts().back()->id, 4) << "past the ids 2 and 3, whose records are stored";
    EXPECT_EQ(again.AvailableContracts().front()->ToJson(), first);
}

TEST_F(LocationTest, ABlockedLocationHasNoContractsUntilTheLevelUnblocksIt) {
    auto& l = Open(Settings(3, 2, 4));
    EXPECT_TRUE(l.Blocked());
    EXPECT_TRUE(l.AvailableContracts().empty());
    EXPECT_EQ(store.GetInt("location_3_state"), 1);
    // The level rises while the map is open. The location unblocks and starts its timer at once,
    // but the list stays empty until Open runs a new start.
    SetDiffLevel(2);
    EXPECT_FALSE(l.Blocked());
    EXPECT_TRUE(UpdateTimer::Exist(l.Prefix())) << "its timer starts at once";
    EXPECT_TRUE(l.AvailableContracts().empty()) << "the list fills at the next map start";
    auto& next = Open(Settings(3, 2, 4));
    EXPECT_EQ(next.AvailableContracts().size(), 4u);
}

TEST_F(LocationTest, AMissingOrBadRecordCostsOnlyItself) {
    auto& l = Open(Settings(1, 0, 3));
    ASSERT_EQ(store.GetString("location_1_contracts"), "1;2;3;");
    // Contract 2 loses its record and contract 3 gets JSON that breaks off, so only contract 1 can
    // be loaded. The unreadable record stays in the store although its id leaves the list.
    store.DeleteKey("location_1_2.dat");
    store.SetString("location_1_3.dat", "{\"id\":3,\"map\":{\"map\":\"l0\"");
    l.LoadContracts();
    ASSERT_EQ(l.AvailableContracts().size(), 1u);
    EXPECT_EQ(l.AvailableContracts().front()->id, 1);
    EXPECT_TRUE(store.HasKey("location_1_3.dat")) << "a record that does not parse is kept";
    EXPECT_TRUE(Logged("location_1_contracts lists 2 but location_1_2.dat holds no record; left out"));
    l.AddSingleContract();
    EXPECT_EQ(store.GetString("location_1_contracts"), "1;4;");
    // A contract whose level is gone is dropped with its log line.
    auto c = l.AvailableContracts().front();
    // No layout in the level list has this name, so the saved contract cannot be played and is
    // dropped at the next load, leaving contract 4.
    c->map.map = "removed";
    c->SaveContract();
    l.LoadContracts();
    EXPECT_TRUE(Logged("contract lost, ID :1"));
    EXPECT_EQ(l.AvailableContracts().size(), 1u);
    // Moves made without the board they led to, and a list with a piece that is no id.
    auto started = l.AvailableContracts().front();
    // A record with moves but no grid state contradicts itself. The load logs it and goes on from
    // a new board.
    started->completeMoves = 2;
    started->gridState.clear();
    started->SaveContract();
    store.SetString("location_1_contracts", store.GetString("location_1_contracts") + "x7;");
    l.LoadContracts();
    EXPECT_TRUE(Logged("location_1_" + std::to_string(started->id) +
                       ".dat: 2 moves made but no board; the contract goes on from a new board"));
    EXPECT_TRUE(Logged("location_1_contracts: \"x7\" is no contract id, left out"));
}

TEST_F(LocationTest, ADoneThreeStarContractIsSettledOnceWithOneExtraContract) {
    auto& l = Open(Settings(1, 0, 3));
    // Position 2 of three is removed. With a maximum of 3, the two left leave one place for the
    // extra contract.
    l.DeleteAvailableContract(2); // room for the bonus
    auto done = l.AvailableContracts().front();
    done->collected.AddById(1000, 25);
    done->collected.AddById(Contract::PartsId, 2);
    done->completeMoves = 5;
    done->moves = 10;
    done->receivedStars = 3;
    const int doneId = done->id;
    // Closing the victory window happens in the match scene: no location reacts.
    done->SaveContract();
    done->state = ContractState::Done;
    done->SaveContract();

    Restart();
    // The start finds the done contract and settles it: 25 pieces go to storage, 25 × 0.5 = 12.5
    // is added to the sorted volume, and the record is deleted. Contract 2 remains and the extra
    // one takes id 4.
    auto& back = Open(Settings(1, 0, 3));
    EXPECT_EQ(storage.CountByID(1000), 25);
    EXPECT_EQ(stats->GetCompleteContrCount(), 1);
    EXPECT_FLOAT_EQ(stats->GetSortedVolume(), 12.5f) << "the parts pieces are no garbage";
    EXPECT_FALSE(store.HasKey("location_1_" + std::to_string(doneId) + ".dat"));
    EXPECT_EQ(back.AvailableContracts().size(), 2u) << "the one left and one extra for three stars";
    EXPECT_EQ(store.GetInt("lastcontractid"), 4);

    // With the record gone, another start finds nothing to settle, so storage and statistics keep
    // their values.
    Restart();
    Open(Settings(1, 0, 3));
    EXPECT_EQ(storage.CountByID(1000), 25) << "settled once";
    EXPECT_EQ(stats->GetCompleteContrCount(), 1);
}

TEST_F(LocationTest, TheTimerAddsOneContractPerPeriodPassedUpToTheMaximum) {
    auto& l = Open(Settings(1, 0, 5, 100));
    // The clock stands still during these deletions, so the waiting time is counted from this
    // moment.
    while (l.AvailableContracts().size() > 1)
        l.DeleteAvailableContract(0);
    clock.AdvanceSeconds(350);
    Restart();
    auto& back = Open(Settings(1, 0, 5, 100));
    // 350 s hold three whole periods of 100 s, so 1 + 3 = 4 contracts. One place is still free,
    // which keeps the timer working.
    back.ContractsTimer()->update();
    EXPECT_EQ(back.AvailableContracts().size(), 4u) << "350 s of 100 s periods: three more";
    EXPECT_TRUE(back.ContractsTimer()->IsWork) << "and the next period runs";
    clock.AdvanceSeconds(1000);
    // Ten more periods have passed but only one place is left.
    back.ContractsTimer()->update();
    EXPECT_EQ(back.AvailableContracts().size(), 5u) << "never above the maximum";
}

TEST_F(LocationTest, AClockMovedAYearOnAndBackKeepsTheContractsComingEveryPeriod) {
    auto& l = Open(Settings(1, 0, 4, 100));
    while (l.AvailableContracts().size() > 1)
        l.DeleteAvailableContract(0);
    clock.Advance(std::chrono::hours(24 * 365));
    l.ContractsTimer()->update();
    EXPECT_EQ(l.AvailableContracts().size(), 4u) << "a year of periods fills the list, no more";
    // Emptying the list here leaves a timer whose start lies in the year ahead. After the clock
    // goes back, that start is in the future.
    while (l.AvailableContracts().size() > 1)
        l.DeleteAvailableContract(0);
    Restart();
    clock.Advance(-std::chrono::hours(24 * 365));
    auto& back = Open(Settings(1, 0, 4, 100));
    // Three periods fit into the 350 steps, taking the list from 1 to 4. Counting from the stored
    // future start would add nothing for a year.
    for (int second = 0; second < 350; ++second) {
        clock.AdvanceSeconds(1);
        back.ContractsTimer()->update();
    }
    EXPECT_EQ(back.AvailableContracts().size(), 4u) << "a timer started in the year ahead runs from now";
}

// Only one contract in the whole map may be under way. Launching in location 1 has to undo the
// start, moves and board of the contract in location 2, both in memory and in its stored record.
TEST_F(LocationTest, LaunchingAContractClearsTheProgressOfAnotherLocation) {
    Open({Settings(1, 0, 2), Settings(2, 0, 2)});
    auto a = map->GetLocation(1);
    auto b = map->GetLocation(2);
    auto bContract = b->AvailableContracts().front();
    b->Match3LoadEventHandler(bContract);
    // Looked up again by id, so the checks use the contract the location now holds.
    bContract = b->FindContract(bContract->id);
    ASSERT_TRUE(bContract->isStarted);
    bContract->AddCompleteMoves(4);
    // 36 cells match the 6 × 6 layouts of the fixture.
    bContract->SaveGridState(std::vector<GridCellState>(36));
    EXPECT_EQ(tools[2]->force, 30) << "a contract not started before gets a refilled tool";
    tools[2]->force = 7;

    auto aContract = a->AvailableContracts().back();
    a->Match3LoadEventHandler(aContract);
    EXPECT_TRUE(Location::CurrentContract->isStarted);
    EXPECT_EQ(Location::CurrentContract->id, aContract->id);
    EXPECT_EQ(Location::CurrentTool, tools[1]);
    EXPECT_EQ(MatchPlayer::CurrentLevel, static_cast<int>(aContract->map.GetMapIndex(levels.get())));
    EXPECT_EQ(b->GetStarted(), nullptr);
    // Reading the record shows that the reset was saved; otherwise the next start would bring the
    // old progress back.
    auto stored = Contract::FromJsonText(store.GetString(b->ContractKey(bContract->id)));
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->isStarted);
    EXPECT_EQ(stored->completeMoves, 0);
    EXPECT_TRUE(stored->gridState.empty());
    EXPECT_EQ(Location::CurrentContract->loads, 1);

    // Launching the started one again keeps its tool as it is.
    tools[1]->force = 3;
    a->Match3LoadEventHandler(Location::CurrentContract);
    EXPECT_EQ(tools[1]->force, 3);
}

TEST_F(LocationTest, AFullStorageAsksFirstAndItsUpdateButtonLaunchesNothing) {
    auto& l = Open(Settings(1, 0, 2));
    freeVolume = 0;
    // The hook only stores both actions, so the test decides when each button is pressed. The
    // update action runs first, while the contract is still not started; after play, the check
    // could not tell the two apart.
    Action play, update;
    Location::Windows.ShowStorageWarning = [&](Action p, Action u) {
        play = std::move(p);
        update = std::move(u);
    };
    auto c = l.AvailableContracts().front();
    l.Match3LoadEventHandler(c);
    ASSERT_TRUE(play);
    update();
    EXPECT_FALSE(l.FindContract(c->id)->isStarted);
    play();
    EXPECT_TRUE(l.FindContract(c->id)->isStarted);
}

TEST_F(LocationTest, RefusingRemovesTheContractAndTakesTheRefusePrice) {
    auto& l = Open(Settings(1, 0, 3));
    auto c = l.AvailableContracts()[1];
    // The coins are read before the refusal, because the price is checked as the difference.
    const float coins = player->Coins();
    l.AvailableClickEventHandler(c);
    EXPECT_EQ(l.GetContractForceStart(), c) << "the selected contract";
    l.RefuseClickEventHandler(c);
    EXPECT_EQ(l.AvailableContracts().size(), 2u);
    EXPECT_FALSE(l.FindContract(c->id));
    EXPECT_FLOAT_EQ(player->Coins(), coins - static_cast<float>(c->rejectPrice));
    EXPECT_EQ(stats->RejectedContracts().size(), 1u);
    EXPECT_EQ(store.GetString("location_1_contracts"), "1;3;");
    EXPECT_EQ(l.GetContractForceStart(), l.AvailableContracts().front()) << "selection cleared";
}

// Both ways out begin with the same selected contract, the second in the list. If the selection is
// lost, GetContractForceStart falls back to the first, so the two outcomes can be told apart.
TEST_F(LocationTest, LeavingTheLocationKeepsTheChosenContractForQuickPlayClosingItsDescriptionDoesNot) {
    auto& l = Open(Settings(1, 0, 3));
    auto c = l.AvailableContracts()[1];
    l.AvailableClickEventHandler(c);
    l.BackToInit();
    EXPECT_EQ(l.GetContractForceStart(), c) << "quick play starts the contract chosen last";
    l.AvailableClickEventHandler(c);
    l.CloseDescription_Click();
    EXPECT_EQ(l.GetContractForceStart(), l.AvailableContracts().front());
}

TEST_F(LocationTest, QuickPlayPrefersTheCurrentLocationThenTheHighestUnblocked) {
    // Location 3 needs level 5 and the profile has not reached it, so location 2 is the highest
    // unblocked one.
    Open({Settings(1, 0, 2), Settings(2, 0, 2), Settings(3, 5, 2)});
    auto one = map->GetLocation(1);
    auto two = map->GetLocation(2);
    map->ForceStartClick();
    EXPECT_EQ(Location::CurrentContract, two->AvailableContracts().front())
        << "highest unblocked, first contract";
    // The last contract of location 1 is started, not the first, so resuming it differs from
    // simply taking the first.
    one->Match3LoadEventHandler(one->AvailableContracts().back());
    const int started = Location::CurrentContract->id;
    map->ShowLocation(one);
    map->ForceStartClick();
    EXPECT_EQ(Location::CurrentContract->id, started) << "the current location's started contract resumes";
    // A highest location without contracts opens showing its empty list.
    while (!two->AvailableContracts().empty())
        two->DeleteAvailableContract(0);
    // Without a current location the choice falls to location 2 again. Location 1 still has
    // contracts, but quick play does not turn to it: the empty location 2 is shown and nothing is
    // launched.
    Location::CurrentLocationID = -100;
    Location::CurrentContract.reset();
    map->ForceStartClick();
    EXPECT_FALSE(Location::CurrentContract);
    EXPECT_EQ(map->location, two);
    EXPECT_TRUE(two->IsCurrent());
}

TEST_F(LocationTest, PlantsAreOrderedByTheirLevelAndChainsFollowTheirRules) {
    // Plant 5 makes 2000 from bottles, plant 6 makes 3000 from 2000; plant 7 belongs elsewhere.
    const auto plant = [](int id, int level, int input, int output) {
        PlantSettings s;
        s.id = id;
        s.levels.resize(1);
        s.levels[0].playerLevel = level;
        s.processingSupport.push_back({input, output, 10});
        return s;
    };
    // This local node hides the fixture's collection of the same name. TearDown does not know it,
    // so the test destroys it at the end.
    auto storage = Node::Create<Storage>(nullptr);
    Node::Create<Plant>(storage.get(), plant(6, 3, 2000, 3000));
    Node::Create<Plant>(storage.get(), plant(5, 1, 1000, 2000));
    Node::Create<Plant>(storage.get(), plant(7, 0, 1005, 2005));
    storage->RunStartIfNeeded();
    auto settings = Settings(1, 0, 2);
    // Listed as 6, 5 but returned as 5, 6, because plant 5 has player level 1 and plant 6 has
    // level 3. Plant 7 has level 0 and would come first if it were listed.
    settings.plantsIDs = {6, 5};
    auto& l = Open(std::move(settings));

    std::vector<int> ids;
    for (auto* p : l.GetPlants())
        ids.push_back(p->Id());
    EXPECT_EQ(ids, (std::vector<int>{5, 6}));
    // Each step feeds an output into the next plant's input: 1000 → 2000 in plant 5, then 2000 →
    // 3000 in plant 6.
    const auto chain = Location::GetProcessingChain(1000);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0]->Id(), 5);
    EXPECT_EQ(chain[1]->Id(), 6);
    EXPECT_TRUE(Location::GetProcessingChain(1003).empty());
    const ProcessingBlockData* rule = nullptr;
    // Walking back from 3000 meets plant 6 first and then plant 5. The rule returned is that of
    // the last step, so its input, 1000, is where the chain begins.
    const auto back = Location::GetPrevProcessingChain(3000, &rule);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->Id(), 6);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->inputID, 1000);
    ASSERT_NE(Location::GetSourceItem(3000), nullptr);
    EXPECT_EQ(Location::GetSourceItem(3000)->ID, 1000);
    EXPECT_EQ(Location::GetSourceItem(1000), nullptr) << "no plant makes bottles";
    storage->Destroy();
}

TEST_F(LocationTest, TheCameraFliesInAThirdOfASecondAndTheMapStartQueuePlaysOnTheThirtyFirstPass) {
    Open(Settings(1, 0, 2));
    Time::Reset();
    int arrived = 0, played = 0;
    bool waiting = true;
    // These hooks are static and capture locals by reference. TearDown does not clear them, so the
    // test has to do it before it ends.
    LocationsMap::HasMapStartActions = [&] { return waiting; };
    LocationsMap::PlayMapStartActions = [&] {
        ++played;
        waiting = false;
    };
    map->CameraMove({3, 1, 0}, [&] { ++arrived; });
    EXPECT_FALSE(LocationsMap::IsInitPos);
    EXPECT_FALSE(map->controlsActive) << "no taps during the flight";
    for (int pass = 1; pass <= 30; ++pass) {
        Time::Advance(0.02f);
        map->update();
        // Seven passes of 0.02 s make 0.14 s of a 0.3 s flight, so x is 3 × 0.14 / 0.3 = 1.4.
        if (pass == 7) {
            EXPECT_NEAR(map->CameraPosition().x, 3 * 0.14f / 0.3f, 1e-4f) << "linear";
        }
    }
    EXPECT_EQ(arrived, 1) << "0.3 s, then 0.01 s";
    EXPECT_TRUE(map->controlsActive);
    EXPECT_NEAR(map->CameraPosition().x, 3, 1e-5f);
    EXPECT_EQ(played, 0);
    // No time is added before this call, so the queue waits for a number of passes and not for
    // seconds. The passes made during the flight count too.
    map->update();
    EXPECT_EQ(played, 1);
    for (int pass = 0; pass < 40; ++pass)
        map->update();
    EXPECT_EQ(played, 1) << "nothing waits any more";
    LocationsMap::HasMapStartActions = {};
    LocationsMap::PlayMapStartActions = {};
}
