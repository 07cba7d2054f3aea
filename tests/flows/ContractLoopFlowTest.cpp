#include "../platform/JsonLines.h"
#include "../platform/TempDir.h"
#include "Eventually.h"
#include "app/BoardBot.h"
#include "app/BoardDriver.h"
#include "app/GameRunner.h"
#include "board/MatchGrid.h"
#include "board/MatchGroupsHelper.h"
#include "board/SpawnController.h"
#include "contracts/ContractLoop.h"
#include "contracts/LocationsMap.h"
#include "economy/GarbageItem.h"
#include "economy/Plant.h"
#include "economy/Storage.h"
#include "economy/Tool.h"
#include "platform/DateTimeText.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/SqliteStore.h"
#include "platform/Time.h"
#include "platform/WallClock.h"
#include "platform/render/AssetRoot.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "play/MatchBoard.h"
#include "player/GameStatistic.h"
#include "player/LevelUpEvents.h"
#include "player/MatchPlayer.h"
#include "sequencing/SimpleTween.h"
#include "services/AdsControl.h"
#include "services/AnalyticsManager.h"
#include "services/GameServices.h"
#include "services/LocalAdNetworks.h"
#include "services/VideoAdScreen.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"
#include "ui/MatchWindows.h"
#include "ui/map/MapScene.h"
#include "ui/map/MapWindows.h"
#include "ui/map/MapWorld.h"
#include "ui/map/TrainingWindow.h"
#include "ui/map/Tutorial.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The whole game headless: the real scenes, content and SQLite store, driven through the pointer
// like a person; Boot() and Shutdown() start and end one run of the game over the same store file.
class ContractLoopFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetQuiet(true);
        SetClock(&clock);
        Random::Seed(20261224);
        Boot();
    }
    void TearDown() override {
        Shutdown();
        SetClock(nullptr);
    }

    void Boot() {
        auto opened = SqliteStore::Open(dir / "sortopolis.db");
        ASSERT_TRUE(opened.store) << opened.error;
        store = std::move(opened.store);
        SetPrefs(store.get());
        Tutorial::Skip();
        Time::Reset();
        SimpleTween::Reset();
        SceneManager::Get().Clear();
        engine = std::make_unique<Engine>();
        EngineOptions options;
        options.renderer = RendererKind::None;
        options.headless = true;
        options.audio = false;
        ASSERT_TRUE(engine->Init(options)) << engine->Error();
        std::string error;
        ASSERT_TRUE(MapWorld::Ensure(error)) << error;
        MapScene::ShowLogo = false;
        RegisterScenes();
        MatchBoard::showMission = true;
        driver = std::make_unique<BoardDriver>(*engine);
        SceneManager::Get().LoadScene(0);
        driver->RunFrames(3);
    }

    // Throws away everything the process holds; only the store file stays.
    void Shutdown() {
        engine.reset();
        SceneManager::Get().Clear();
        GameServices::Uninstall();
        MatchScene::SetPlay({});
        MatchScene::SetContent(nullptr);
        MapWorld::Unload();
        MatchGUIController::mapStartActions.reset();
        MatchGUIController::matchMapEndActions.reset();
        MatchPlayer::CurrentLevel = 0;
        driver.reset();
        SetPrefs(nullptr);
        store.reset();
    }

    [[nodiscard]] Location& First() const { return *LocationsMap::Instance()->GetLocation(1); }
    // Scene 0 stands with its locations (the loader builds it over a few frames).
    [[nodiscard]] static bool MapReady() {
        auto* map = LocationsMap::Instance();
        return map && map->GetLocation(1) != nullptr;
    }

    // The map's play button: with nothing chosen or started it plays the first contract of the
    // highest open location, and a started one resumes.
    [[nodiscard]] Button* FirstPlayButton() const {
        for (auto* b : SceneManager::Get().Root().FindAll<Button>())
            if (b->Name() == "QuickPlayButton") return b;
        return nullptr;
    }

    // What a kill at the end of this frame leaves: the store's files as its commit wrote them, kept
    // in a folder of that name.
    std::filesystem::path KeepStoreFiles(const std::string& name) const {
        const auto folder = dir.path / name;
        std::filesystem::create_directory(folder);
        for (const std::string end : {"", "-wal"})
            if (std::filesystem::exists(StoreFile(dir.path, end)))
                std::filesystem::copy_file(StoreFile(dir.path, end), StoreFile(folder, end));
        return folder;
    }
    // A start of the game on the files kept in `folder`, as after a kill.
    void RestartFrom(const std::filesystem::path& folder) {
        Shutdown();
        RestoreStoreFiles(folder);
        Boot();
    }
    // The store's files as kept in `folder`, while the game is not running.
    void RestoreStoreFiles(const std::filesystem::path& folder) const {
        for (const std::string end : {"", "-wal"}) {
            std::filesystem::remove(StoreFile(dir.path, end));
            if (std::filesystem::exists(StoreFile(folder, end)))
                std::filesystem::copy_file(StoreFile(folder, end), StoreFile(dir.path, end));
        }
    }
    static std::filesystem::path StoreFile(const std::filesystem::path& folder, const std::string& end) {
        return folder / ("sortopolis.db" + end);
    }

    // The services with the analytics file beside the store, once the reporter is ready.
    [[nodiscard]] bool InstallAnalytics() {
        std::string error;
        if (!GameServices::Install(
                {AssetPath("localization"), ContentPath("ads_settings.json"), dir / "analytics.jsonl"},
                error)) {
            ADD_FAILURE() << error;
            return false;
        }
        return driver->RunUntil(
            [] { return Eventually([] { return AnalyticsManager::Instance()->analyticsInitialized; }); },
            600);
    }

    // Answers every window the map-start queue opens, in order, until none has been open for two
    // seconds; each window's name and text.
    std::vector<std::string> AnswerMapWindows() {
        std::vector<std::string> windows;
        // Held, so that a later window cannot take the place of one answered already.
        std::vector<std::shared_ptr<MapMessage>> answered;
        auto* gui = MatchGUIController::Instance();
        int quiet = 0;
        for (int frame = 0; frame < 30 * 20; ++frame) {
            driver->RunFrames(1);
            for (const auto& w : gui->PopupsList())
                if (auto m = std::dynamic_pointer_cast<MapMessage>(LockAlive(w));
                    m && m->IsVisible && !m->buttons.empty() &&
                    std::find(answered.begin(), answered.end(), m) == answered.end()) {
                    answered.push_back(m);
                    windows.push_back(m->Name() + " " + m->textLabel->text);
                    driver->Click(*m->buttons.back());
                    break;
                }
            quiet = gui->HasNoPopUp() ? quiet + 1 : 0;
            if (quiet > 60 && frame > 60) break;
        }
        return windows;
    }

    TempDir dir;
    FakeClock clock;
    // The video networks answer on the frame they are asked, so a play depends on its seed alone.
    InlineAdJobs repeatable{true};
    std::unique_ptr<SqliteStore> store;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<BoardDriver> driver;
};

TEST_F(ContractLoopFlow, ANewPlayerWinsAContractAndFindsEverythingAfterARestart) {
    auto* player = MatchPlayer::Instance();
    ASSERT_NE(LocationsMap::Instance(), nullptr);
    ASSERT_EQ(First().AvailableContracts().size(), 3u) << "a new player's first location is full";
    EXPECT_TRUE(LocationsMap::Instance()->GetLocation(2)->Blocked());
    const auto contract = First().AvailableContracts().front();
    const int id = contract->id;
    const float coins = player->Coins();

    Button* play = FirstPlayButton();
    ASSERT_NE(play, nullptr);
    driver->Click(*play);
    ASSERT_TRUE(driver->RunUntil([] { return MatchBoard::Instance() != nullptr; }, 60));
    EXPECT_EQ(Location::CurrentContract->id, id);
    EXPECT_EQ(MatchScene::Play().contract, Location::CurrentContract) << "the board plays the real contract";
    const auto played = Location::CurrentContract;

    BoardBot bot(*driver);
    const auto result = bot.PlayLevel(30 * 60 * 6);
    ASSERT_TRUE(result.won) << "frames " << result.frames << ", moves " << result.moves;
    ASSERT_TRUE(driver->RunUntil([] { return MapReady(); }, 120));
    driver->RunFrames(3);

    EXPECT_FALSE(First().FindContract(id)) << "settled on the map";
    EXPECT_FALSE(store->HasKey(First().ContractKey(id)));
    auto* stats = GameStatistic::Instance();
    ASSERT_EQ(stats->GetCompleteContrCount(), 1);
    const Json& record = stats->CompletedContracts().front();
    EXPECT_EQ(JsonInt(record, "id"), id);
    EXPECT_EQ(played->state, ContractState::Done);
    const int received = JsonInt(record, "receivedStars").value_or(0);
    EXPECT_EQ(played->completeMoves, result.moves) << "every swap of the bot was a move";
    EXPECT_EQ(received, played->GetStars()) << "the stars of the moves made";
    EXPECT_EQ(player->Experience(), received) << "the stars became experience";
    EXPECT_FLOAT_EQ(player->Coins(), coins + JsonFloat(record, "price").value_or(0));
    EXPECT_GT(stats->GetSortedVolume(), 0);
    auto* storage = Storage::Instance();
    ASSERT_NE(storage, nullptr);
    EXPECT_GT(storage->GetOccupiedVolume(), 0) << "the collected garbage is in the storage";
    const float occupied = storage->GetOccupiedVolume();
    const std::size_t listed = First().AvailableContracts().size();
    EXPECT_EQ(listed, received == 3 ? 3u : 2u) << "three stars bring one more contract";
    const std::string ids = store->GetString(First().ContractsKey());
    const float balance = player->Coins();
    const int experience = player->Experience();

    Shutdown();
    Boot();
    player = MatchPlayer::Instance();
    EXPECT_FLOAT_EQ(player->Coins(), balance);
    EXPECT_EQ(player->Experience(), experience);
    EXPECT_FLOAT_EQ(Storage::Instance()->GetOccupiedVolume(), occupied) << "nothing settled twice";
    EXPECT_EQ(GameStatistic::Instance()->GetCompleteContrCount(), 1);
    EXPECT_EQ(store->GetString(First().ContractsKey()), ids);
    EXPECT_EQ(First().AvailableContracts().size(), listed);
}

namespace {
// Presses the first button of that name anywhere in the scenes.
bool ClickButton(BoardDriver& driver, std::string_view name) {
    for (auto* b : SceneManager::Get().Root().FindAll<Button>())
        if (b->Name() == name) {
            driver.Click(*b);
            return true;
        }
    return false;
}

template <typename W> W* FindPopup() {
    auto* gui = MatchGUIController::Instance();
    if (!gui) return nullptr;
    for (const auto& w : gui->PopupsList())
        if (auto* found = dynamic_cast<W*>(LockAlive(w).get())) return found;
    return nullptr;
}

// Waits for the briefing and presses its Play button.
void StartPlay(BoardDriver& driver) {
    ASSERT_TRUE(driver.RunUntil([] { return FindPopup<MissionWindow>() != nullptr; }, 120));
    driver.RunFrames(20);
    driver.Click(*FindPopup<MissionWindow>()->playButton);
}

// The first open popup's yes button, pressed.
bool AnswerYes(BoardDriver& driver, std::string_view window) {
    auto* gui = MatchGUIController::Instance();
    if (!gui) return false;
    for (const auto& w : gui->PopupsList())
        if (auto m = std::dynamic_pointer_cast<MessageWindow>(LockAlive(w));
            m && m->Name() == window && m->yesButton) {
            driver.Click(*m->yesButton);
            return true;
        }
    return false;
}

namespace fs = std::filesystem;

// Every row of a saved game, read straight from its file (the write-ahead log applied), the way
// a restarted game finds it.
using Rows = std::map<std::string, std::string>;

Rows ReadRows(const fs::path& file) {
    Rows rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, quote(value) FROM prefs", -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
                    reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return rows;
}

// What a kill right now leaves on the disk: the file and its write-ahead log as they stand.
fs::path CopySave(const fs::path& save, const fs::path& into) {
    fs::create_directories(into);
    for (const char* suffix : {"", "-wal"}) {
        const fs::path from = save.string() + suffix;
        if (fs::exists(from))
            fs::copy_file(from, into / (save.filename().string() + suffix),
                          fs::copy_options::overwrite_existing);
    }
    return into / save.filename();
}

// The keys whose values differ between two saves.
std::vector<std::string> Differing(const Rows& a, const Rows& b) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : a)
        if (auto it = b.find(key); it == b.end() || it->second != value) keys.push_back(key);
    for (const auto& [key, value] : b)
        if (!a.contains(key)) keys.push_back(key);
    return keys;
}
} // namespace

TEST_F(ContractLoopFlow, AKillAtAnyFrameOfAMoveKeepsTheSaveBeforeOrAfterIt) {
    const fs::path save = dir / "sortopolis.db";
    ASSERT_TRUE(ClickButton(*driver, "QuickPlayButton"));
    StartPlay(*driver);
    ASSERT_TRUE(driver->RunUntil(
        [] { return BoardBot::WaitsForPlayer() && MatchGUIController::Instance()->HasNoPopUp(); }, 600));
    driver->RunFrames(2);
    const Rows before = ReadRows(CopySave(save, dir / "before"));

    BoardBot bot(*driver);
    const auto move = bot.ChooseMove(*MatchBoard::Instance());
    ASSERT_TRUE(move);
    driver->Swipe(*move->from, *move->to);
    std::vector<fs::path> kills;
    for (int frame = 0; frame < 600 && !BoardBot::WaitsForPlayer(); ++frame) {
        driver->RunFrames(1);
        kills.push_back(CopySave(save, dir / ("frame" + std::to_string(frame))));
    }
    ASSERT_TRUE(BoardBot::WaitsForPlayer()) << "the move settled";
    driver->RunFrames(1);
    const Rows after = ReadRows(CopySave(save, dir / "after"));
    const std::string forceKey = "tool_location_1_force";
    ASSERT_TRUE(after.contains(forceKey));
    EXPECT_NE(before.contains(forceKey) ? before.at(forceKey) : "", after.at(forceKey))
        << "the move wore the tool";
    ASSERT_GT(kills.size(), 10u) << "the move took frames to settle";

    int keptBefore = 0;
    std::string halfMoves; // the kills that are neither, with the keys that differ from after
    for (const auto& kill : kills) {
        const Rows rows = ReadRows(kill);
        if (rows == before) {
            ++keptBefore;
            continue;
        }
        const auto diff = Differing(rows, after);
        if (diff.empty()) continue;
        halfMoves += " " + kill.parent_path().filename().string() + ":";
        for (const auto& key : diff)
            halfMoves += " " + key;
    }
    EXPECT_EQ(halfMoves, "") << "of " << kills.size() << " frames";
    EXPECT_GT(keptBefore, 0);
    Shutdown();

    // The game started on a save killed in the middle of the move finds the contract and the tool
    // as they were before it.
    fs::remove(save.string() + "-wal");
    const fs::path killed = kills[kills.size() / 2];
    fs::copy_file(killed, save, fs::copy_options::overwrite_existing);
    if (fs::exists(killed.string() + "-wal")) fs::copy_file(killed.string() + "-wal", save.string() + "-wal");
    Boot();
    ASSERT_TRUE(ClickButton(*driver, "QuickPlayButton"));
    StartPlay(*driver);
    ASSERT_TRUE(driver->RunUntil([] { return BoardBot::WaitsForPlayer(); }, 600));
    ASSERT_NE(Location::CurrentContract, nullptr);
    EXPECT_EQ(Location::CurrentContract->completeMoves, 0);
    EXPECT_EQ(std::to_string(MatchScene::Play().tool->Force()),
              before.count(forceKey) ? before.at(forceKey) : "")
        << "the tool is as it was before the move";
}

TEST_F(ContractLoopFlow, ALeftContractResumesItsBoardAndCountsInTheRunAndAfterARestart) {
    const int id = First().AvailableContracts().front()->id;
    const std::string key = First().ContractKey(id);
    ASSERT_TRUE(ClickButton(*driver, "QuickPlayButton"));
    ASSERT_TRUE(driver->RunUntil([] { return MatchBoard::Instance() != nullptr; }, 60));
    StartPlay(*driver);
    // Two moves, each checked (and so stored) before the next.
    for (int move = 1; move <= 2; ++move) {
        ASSERT_TRUE(driver->RunUntil(
            [] { return BoardBot::WaitsForPlayer() && MatchGUIController::Instance()->HasNoPopUp(); }, 600));
        MatchGroupsHelper moves(MatchBoard::Instance()->grid);
        moves.CreateGroups(2, true);
        ASSERT_GT(moves.Length(), 0);
        const auto& first = *moves.mgList.front();
        driver->Swipe(*first.est2, *first.est1);
        ASSERT_TRUE(driver->RunUntil(
            [&] {
                auto stored = Contract::FromJsonText(store->GetString(key));
                return stored && stored->completeMoves == move;
            },
            600))
            << "move " << move;
    }
    ASSERT_TRUE(driver->RunUntil([] { return BoardBot::WaitsForPlayer(); }, 600));
    const auto board = MatchBoard::Instance()->grid->GetState();
    const auto collected = Location::CurrentContract->collected;
    ASSERT_TRUE(ClickButton(*driver, "MapButton"));
    driver->RunFrames(30);
    ASSERT_TRUE(AnswerYes(*driver, "QuitWindow"));
    ASSERT_TRUE(driver->RunUntil([] { return MapReady(); }, 60));
    driver->RunFrames(2);
    auto left = First().FindContract(id);
    ASSERT_TRUE(left);
    EXPECT_TRUE(left->isStarted);
    EXPECT_EQ(left->completeMoves, 2);
    const auto storedStack = ParseJson(store->GetString(SpawnController::SaveLastStackKey));
    const auto stack = storedStack ? StackWrapper::FromJson(*storedStack) : std::nullopt;
    ASSERT_TRUE(stack);

    // The same run: the board, the counts and the rest of the spawn stack come back.
    const auto resume = [&] {
        ASSERT_TRUE(ClickButton(*driver, "QuickPlayButton"));
        ASSERT_TRUE(driver->RunUntil([] { return MatchBoard::Instance() != nullptr; }, 60));
        StartPlay(*driver);
        ASSERT_TRUE(driver->RunUntil([] { return BoardBot::WaitsForPlayer(); }, 600));
        EXPECT_EQ(Location::CurrentContract->id, id) << "the started contract comes first";
        EXPECT_EQ(Location::CurrentContract->completeMoves, 2);
        EXPECT_EQ(MatchBoard::Instance()->grid->GetState(), board);
        for (const auto& e : collected.ObjectsList())
            EXPECT_EQ(MatchBoard::Instance()->Targets.Find(e->ID())->CurrCount, e->Count()) << e->ID();
    };
    resume();
    ASSERT_TRUE(SpawnController::Instance()->mStack);
    EXPECT_EQ(*SpawnController::Instance()->mStack, stack->mStack) << "the stack goes on within the run";

    ASSERT_TRUE(ClickButton(*driver, "MapButton"));
    driver->RunFrames(30);
    ASSERT_TRUE(AnswerYes(*driver, "QuitWindow"));
    ASSERT_TRUE(driver->RunUntil([] { return MapReady(); }, 60));
    Shutdown();
    Boot();
    resume();
    ASSERT_TRUE(SpawnController::Instance()->mStack);
    EXPECT_GT(SpawnController::Instance()->mStack->size(), stack->mStack.size())
        << "a fresh stack after a restart";
}

TEST_F(ContractLoopFlow, ARefusedContractsSlotIsFilledAgainByAVideo) {
    auto find = [](const char* name) -> Button* {
        for (Node* root : {&SceneManager::Get().Root(), &SceneManager::Get().Persistent()})
            for (auto* b : root->FindAll<Button>())
                if (b->Name() == name && b->ActiveInHierarchy()) return b;
        return nullptr;
    };
    ASSERT_EQ(First().AvailableContracts().size(), 3u);
    ASSERT_TRUE(ClickButton(*driver, "Location1"));
    driver->RunFrames(10);
    EXPECT_EQ(find("UpdateContractsButton"), nullptr) << "a full location offers no video";
    ASSERT_TRUE(ClickButton(*driver, "ContractLine"));
    driver->RunFrames(2);
    ASSERT_TRUE(ClickButton(*driver, "RefuseButton"));
    ASSERT_TRUE(driver->RunUntil(
        [&] { return First().AvailableContracts().size() == 2 && find("UpdateContractsButton"); }, 60));

    auto* ads = AdsControl::Instance();
    auto placement = *std::find_if(ads->placements.begin(), ads->placements.end(),
                                   [](auto& p) { return p->tag == "contracts_update"; });
    ASSERT_TRUE(
        driver->RunUntil([&] { return Eventually([&] { return placement->rewardedAd->IsLoaded(); }); }, 600));
    driver->Click(*find("UpdateContractsButton"));
    auto video = [] { return SceneManager::Get().Persistent().FindFirst<VideoAdScreen>(); };
    ASSERT_NE(video(), nullptr);
    ASSERT_TRUE(driver->RunUntil([&] { return video()->Completed(); }, 400));
    driver->Click(*video()->closeButton);
    ASSERT_TRUE(driver->RunUntil(
        [&] { return Eventually([&] { return First().AvailableContracts().size() == 3; }); }, 600))
        << "up to five, as many as the free slots take";
    driver->RunFrames(3);
    EXPECT_EQ(find("UpdateContractsButton"), nullptr);
}

TEST_F(ContractLoopFlow, ALevelUpInTheVictoryFlowPaysOnceAddsContractsAndAnnouncesNewKinds) {
    auto* player = MatchPlayer::Instance();
    // One star short of level 2 (thresholds 0, 4, 8 …); the queues this rise fills are dropped.
    player->SetExperienceCount(7);
    ASSERT_EQ(player->DiffLevel(), 1);
    MatchGUIController::mapStartActions.reset();
    MatchGUIController::matchMapEndActions.reset();
    driver->RunFrames(2); // scene 0 redraws its list
    const float coins = player->Coins();
    const int parts = player->Parts(), diamonds = player->Diamonds();
    EXPECT_TRUE(LocationsMap::Instance()->GetLocation(2)->Blocked());

    ASSERT_TRUE(ClickButton(*driver, "QuickPlayButton"));
    ASSERT_TRUE(driver->RunUntil([] { return MatchBoard::Instance() != nullptr; }, 60));
    const auto contract = Location::CurrentContract;
    BoardBot bot(*driver);
    const auto result = bot.PlayLevel(30 * 60 * 6);
    ASSERT_TRUE(result.won);
    ASSERT_TRUE(driver->RunUntil([] { return MapReady(); }, 120));
    EXPECT_EQ(player->DiffLevel(), 2);
    const int level2Coins = 200, level2Parts = 8, level2Diamonds = 1; // content/profile_settings.json
    EXPECT_FLOAT_EQ(player->Coins(), coins + static_cast<float>(contract->price) + level2Coins);
    EXPECT_EQ(player->Parts(),
              parts + contract->featureReward + level2Parts + contract->collected.CountByID(999));
    EXPECT_EQ(player->Diamonds(), diamonds + level2Diamonds) << "the reward window paid once";

    // Before the map plays its queue: room for the level-up's contract in location 1.
    First().DeleteAvailableContract(0);
    const std::size_t before = First().AvailableContracts().size();
    auto* second = LocationsMap::Instance()->GetLocation(2).get();
    EXPECT_FALSE(second->Blocked()) << "level 2 opens location 2";
    const auto windows = AnswerMapWindows();
    EXPECT_EQ(First().AvailableContracts().size(), before + 1) << "one contract for each unblocked location";
    EXPECT_EQ(static_cast<int>(second->AvailableContracts().size()),
              second->difficulty.GetMaxContractsCount());
    // Location 1's row 2 brings the box; location 2 starts with five kinds and plant 3.
    ASSERT_EQ(windows.size(), 7u);
    EXPECT_NE(windows[0].find(Tr(GarbageItem::NameKey(1004))), std::string::npos) << windows[0];
    for (std::size_t i = 1; i <= 5; ++i)
        EXPECT_EQ(windows[i].rfind("NewElementWindow", 0), 0u) << windows[i];
    EXPECT_EQ(windows[6].rfind("NewPlantWindow", 0), 0u) << windows[6];

    const float balance = player->Coins();
    Shutdown();
    Boot();
    driver->RunFrames(60);
    EXPECT_FLOAT_EQ(MatchPlayer::Instance()->Coins(), balance) << "no reward again after a restart";
    EXPECT_FALSE(MatchGUIController::matchMapEndActions);
    EXPECT_TRUE(MatchGUIController::Instance()->HasNoPopUp());
}

TEST_F(ContractLoopFlow, ContractsPlayedSensiblyAreWonMoreOftenThanLost) {
    auto* player = MatchPlayer::Instance();
    int won = 0, lost = 0;
    std::string plays;
    // Each location at the level at which it opens and four levels on.
    for (int play = 0; play < 8; ++play) {
        const unsigned number = 1 + static_cast<unsigned>(play / 2);
        const int unlock = LocationsMap::Instance()->GetLocation(number)->difficulty.GetUnlockedLevel();
        player->SetExperienceCount(player->GetLevelExperience(unlock + 4 * (play % 2)));
        MatchGUIController::mapStartActions.reset();
        MatchGUIController::matchMapEndActions.reset();
        SceneManager::Get().LoadScene(0);
        driver->RunFrames(3);
        for (int k = 0; k < 2; ++k) {
            auto location = LocationsMap::Instance()->GetLocation(number);
            ASSERT_FALSE(location->Blocked());
            if (location->AvailableContracts().empty()) break;
            auto contract = location->AvailableContracts().front();
            const std::string kind = contract->IsVolume() ? "volume" : "targets";
            location->ForceStartContract(contract);
            // A storage too full for the contract's garbage asks first: play anyway.
            driver->RunFrames(20);
            for (const auto& w : MatchGUIController::Instance()->PopupsList())
                if (auto full = std::dynamic_pointer_cast<MapMessage>(LockAlive(w));
                    full && full->Name() == "StorageFullWindow")
                    driver->Click(*full->buttons.back());
            ASSERT_TRUE(driver->RunUntil([] { return MatchBoard::Instance() != nullptr; }, 60)) << plays;
            BoardBot bot(*driver, BotStrategy::Greedy);
            const auto result = bot.PlayLevel(30 * 60 * 6);
            (result.won ? won : lost)++;
            // A worn-out tool's window leads to the map; a play stuck without pieces or moves is
            // left through the quit window.
            if (auto* repair = FindPopup<ToolRepairWindow>(); !result.won && repair) {
                driver->Click(*repair->mapButton);
            } else if (!result.won && !driver->RunUntil([] { return MapReady(); }, 150)) {
                ASSERT_TRUE(ClickButton(*driver, "MapButton"));
                driver->RunFrames(30);
                AnswerYes(*driver, "QuitWindow");
            }
            plays += " L" + std::to_string(number) + " level " + std::to_string(player->DiffLevel() + 1) +
                     " " + kind + (result.won ? " won in " : " lost after ") + std::to_string(result.moves) +
                     ";";
            ASSERT_TRUE(driver->RunUntil([] { return MapReady(); }, 300)) << plays;
            MatchGUIController::mapStartActions.reset();
            driver->RunFrames(3);
        }
    }
    Log::Info("contracts played:" + plays);
    EXPECT_GT(won, lost) << plays;
}

TEST_F(ContractLoopFlow, AWonContractAndASoldBlockLandInTheAnalyticsFile) {
    ASSERT_TRUE(InstallAnalytics());

    driver->Click(*FirstPlayButton());
    ASSERT_TRUE(driver->RunUntil([] { return MatchBoard::Instance() != nullptr; }, 60));
    BoardBot bot(*driver);
    ASSERT_TRUE(bot.PlayLevel(30 * 60 * 6).won);
    ASSERT_TRUE(driver->RunUntil([] { return LocationsMap::Instance() != nullptr; }, 120));
    driver->RunFrames(3); // the location settles the done contract
    ASSERT_EQ(GameStatistic::Instance()->CompletedContracts().size(), 1u);
    const int stars =
        JsonInt(GameStatistic::Instance()->CompletedContracts().front(), "receivedStars").value_or(-1);
    // Back on the map the player sells a block of bottles.
    auto* storage = Storage::Instance();
    storage->AddGarbageItems(ObjectsSetData(1000, 8), true);
    ASSERT_TRUE(storage->Sell(1000).done);

    const auto events = ReadJsonLines(dir / "analytics.jsonl");
    auto named = [&](const char* name) {
        return std::find_if(events.begin(), events.end(), [&](const Json& e) { return e["name"] == name; });
    };
    auto complete = named("contract_complete");
    ASSERT_NE(complete, events.end());
    EXPECT_EQ((*complete)["parameters"]["stars_count"], stars);
    EXPECT_TRUE(ParseDateTime((*complete)["time"].get<std::string>())) << "stamped with the wall time";
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const Json& e) { return e["name"] == "contract_complete"; }),
              1);
    auto sold = named("trash_to_sell");
    ASSERT_NE(sold, events.end());
    EXPECT_EQ((*sold)["parameters"]["element_ID"], 1000);
}

// A worn-out tool in a contract's play: the repair window shows the parts price, the share parts
// give back and the video's moves; too few parts only warn, enough repair and the play goes on.
TEST_F(ContractLoopFlow, APartsRepairPaysItsPriceAndGivesBackItsShareOfTheForce) {
    driver->Click(*FirstPlayButton());
    StartPlay(*driver);
    ASSERT_TRUE(driver->RunUntil(
        [] { return MatchBoard::Instance() && MatchBoard::Instance()->WaitsForPlayer(); }, 300));
    auto tool = Tool::CurrentTool();
    ASSERT_NE(tool, nullptr);
    tool->SetForceCount(0);
    MatchBoard::Instance()->MbState = MatchBoardState::Fill; // the board settles again
    ToolRepairWindow* repair = nullptr;
    ASSERT_TRUE(driver->RunUntil(
        [&] { return (repair = FindPopup<ToolRepairWindow>()) != nullptr && repair->IsVisible; }, 120));
    const int price = tool->repairData.parts;
    EXPECT_TRUE(repair->partsButton->ActiveSelf());
    EXPECT_EQ(repair->partsButton->GetLabel().text, TrFormat("tool_repair_parts", std::to_string(price)));
    EXPECT_EQ(repair->percentLabel->text,
              TrFormat("tool_broken_repair_percent", std::to_string(tool->repairData.percent)));
    EXPECT_EQ(repair->movesLabel->text, TrFormat("tool_broken_repair_moves", "5"));
    auto* player = MatchPlayer::Instance();
    player->SetPartsCount(price - 1);
    driver->Click(*repair->partsButton);
    driver->RunFrames(20);
    EXPECT_EQ(FindPopup<ToolRepairWindow>(), repair) << "too few parts: the window stays";
    EXPECT_EQ(tool->Force(), 0);
    EXPECT_EQ(player->Parts(), price - 1);
    player->SetPartsCount(price + 4);
    driver->Click(*repair->partsButton);
    ASSERT_TRUE(
        driver->RunUntil([] { return !MatchGUIController::Instance()->IsOpen("ToolRepairWindow"); }, 60));
    EXPECT_EQ(tool->Force(), tool->MaxForce() * tool->repairData.percent / 100);
    EXPECT_EQ(player->Parts(), 4);
    driver->RunFrames(30);
    EXPECT_EQ(SceneManager::Get().ActiveScene(), MatchScene::Index) << "the play goes on";
}

// A kill at the end of a frame leaves the store's files as that frame's commit wrote them: the
// test keeps a copy of them after every frame that committed, from the launch to the settled map,
// and starts the game again from copies taken before, at and after the win.
TEST_F(ContractLoopFlow, AKillAtAnyFrameOfTheVictoryLeavesTheContractUnwonOrWonAndPaidOnce) {
    namespace fs = std::filesystem;
    auto* player = MatchPlayer::Instance();
    player->SetExperienceCount(7); // one star short of level 2; this rise's steps are dropped
    MatchGUIController::mapStartActions.reset();
    MatchGUIController::matchMapEndActions.reset();
    Prefs().DeleteKey(LevelUpEvents::MapStepKey);
    // Room for the contract the level-up brings; the first contract is won once its board settles (it
    // has nothing to collect), with three stars.
    First().DeleteAvailableContract(2);
    First().DeleteAvailableContract(1);
    const auto contract = First().AvailableContracts().front();
    contract->toCollect = ObjectSetCollection{};
    contract->SaveContract();
    driver->RunFrames(2);
    const float coins = player->Coins();
    const int diamonds = player->Diamonds();
    const std::size_t listed = First().AvailableContracts().size();
    const int level2Coins = 200, level2Diamonds = 1; // content/profile_settings.json

    // Per frame: the copy that holds its commit (a frame without one leaves the last copy), whether
    // the win happened by then, and what the player saw.
    struct Snapshot {
        fs::path folder;
        bool won;
        std::string seen;
    };
    std::vector<Snapshot> snapshots;
    bool won = false;
    auto commits = store->CommitCount();
    fs::path last;
    auto copy = engine->FrameEndEvent.Subscribe([&](std::int64_t) {
        auto* board = MatchBoard::Instance();
        won = won || (board && board->WinContr && board->WinContr->Result == GameResult::Win);
        if (last.empty() || store->CommitCount() != commits) {
            commits = store->CommitCount();
            last = KeepStoreFiles("kill" + std::to_string(snapshots.size()));
        }
        std::string seen = MapReady() ? "map" : "board";
        for (const auto& w : MatchGUIController::Instance()->PopupsList())
            if (auto p = LockAlive(w); p && p->IsVisible) seen = p->Name();
        snapshots.push_back({last, won, seen});
    });
    ASSERT_TRUE(ClickButton(*driver, "QuickPlayButton"));
    BoardBot bot(*driver);
    const auto result = bot.PlayLevel(30 * 60);
    ASSERT_TRUE(result.won);
    ASSERT_TRUE(driver->RunUntil([] { return MapReady(); }, 120));
    AnswerMapWindows();
    copy.Reset();
    const float paid = coins + static_cast<float>(contract->price) + level2Coins;
    // The run that was not killed.
    ASSERT_EQ(player->DiffLevel(), 2);
    ASSERT_FLOAT_EQ(player->Coins(), paid);
    ASSERT_EQ(First().AvailableContracts().size(), listed - 1 + 1 + 1) << "settled, bonus, level-up";
    const int parts = player->Parts();

    const auto firstWon = std::find_if(snapshots.begin(), snapshots.end(), [](auto& s) { return s.won; });
    ASSERT_NE(firstWon, snapshots.begin());
    // The first frame after the win that shows this.
    auto first = [&](const std::string& seen) {
        return static_cast<std::size_t>(
            std::find_if(firstWon, snapshots.end(), [&](auto& s) { return s.seen == seen; }) -
            snapshots.begin());
    };
    const auto atWin = static_cast<std::size_t>(firstWon - snapshots.begin());
    const std::vector<std::size_t> picks = {atWin - 1, atWin, first("VictoryWindow"), first("LevelUpWindow"),
                                            first("map")};
    for (const std::size_t pick : picks)
        ASSERT_LT(pick, snapshots.size()) << "every stage was seen";
    // Each kept state, as a restart reads it: not won, or won with everything paid.
    for (const auto& s : snapshots) {
        auto opened = SqliteStore::Open(StoreFile(s.folder, ""));
        ASSERT_TRUE(opened.store) << opened.error;
        const auto& kept = *opened.store;
        const auto record = ParseJson(kept.GetString(contract->fileName));
        const int state = record ? JsonInt(*record, "state").value_or(-1) : -1;
        const std::string where = s.folder.filename().string() + " " + s.seen;
        // What the profile reads: the default for a value never written.
        const float keptCoins =
            kept.GetFloat("tvmatch_coins", static_cast<float>(player->settings.defCoinsCount));
        const int keptDiamonds = kept.GetInt("tvmatch_diamonds", player->settings.defDiamondsCount);
        if (!s.won) {
            EXPECT_EQ(kept.GetInt("tvmatch_experience"), 7) << where;
            EXPECT_FLOAT_EQ(keptCoins, coins) << where;
            EXPECT_EQ(state, 0) << where;
            continue;
        }
        EXPECT_EQ(kept.GetInt("tvmatch_experience"), 10) << where;
        EXPECT_FLOAT_EQ(keptCoins, paid) << where;
        EXPECT_EQ(keptDiamonds, diamonds + level2Diamonds) << where;
        EXPECT_EQ(kept.GetInt(LevelUpEvents::RewardedLevelKey), 2) << where;
        // Done until the map settles it; then gone and counted.
        EXPECT_TRUE(
            state == 1 ||
            (state == -1 &&
             kept.GetString("completedcontracts_stats").find("\"id\":" + std::to_string(contract->id)) !=
                 std::string::npos))
            << where << " state " << state;
    }

    // Started again from the last frame before the win, the win's frame, the victory window, the
    // level-up window and the map's first frame (before its level-up step): each ends where the whole run
    // ended.
    for (const std::size_t pick : picks) {
        const auto& s = snapshots[pick];
        RestartFrom(s.folder);
        ASSERT_TRUE(driver->RunUntil([] { return MapReady(); }, 120));
        AnswerMapWindows();
        auto* again = MatchPlayer::Instance();
        const std::string where = s.folder.filename().string() + " " + s.seen;
        if (!s.won) {
            EXPECT_EQ(again->Experience(), 7) << where;
            EXPECT_FLOAT_EQ(again->Coins(), coins) << where;
            const auto started = First().GetStarted();
            ASSERT_NE(started, nullptr) << where;
            EXPECT_EQ(started->id, contract->id) << where << ": still listed, to be won once";
            continue;
        }
        EXPECT_EQ(again->Experience(), 10) << where;
        EXPECT_FLOAT_EQ(again->Coins(), paid) << where;
        EXPECT_EQ(again->Diamonds(), diamonds + level2Diamonds) << where;
        EXPECT_EQ(again->Parts(), parts) << where;
        EXPECT_EQ(First().AvailableContracts().size(), listed + 1) << where << ": settled, bonus, level-up";
        ASSERT_EQ(GameStatistic::Instance()->CompletedContracts().size(), 1u) << where;
        EXPECT_FALSE(Prefs().HasKey(LevelUpEvents::MapStepKey)) << where;
    }
}

// A training level won with moves left spends them in automatic steps, each over several frames in
// which the pieces it sets off pay their parts. A kill at the end of any frame keeps the save of the
// last step that came to rest: the parts before a step or after it, and the level passed only with
// the parts of every step.
TEST_F(ContractLoopFlow, AKillInTheMiddleOfAnAutomaticStepKeepsTheSaveOfTheStepBefore) {
    namespace fs = std::filesystem;
    auto* player = MatchPlayer::Instance();
    const int passedBefore = player->TopPassedLevel();
    TrainingWindow::OpenLevel(0);
    StartPlay(*driver);
    ASSERT_TRUE(driver->RunUntil(
        [] { return BoardBot::WaitsForPlayer() && MatchGUIController::Instance()->HasNoPopUp(); }, 600));
    auto* board = MatchBoard::Instance();
    // The targets met and seven moves left: the next move wins and leaves six to spend.
    for (const auto& t : board->Targets)
        t->SetCurrCount(t->NeedCount);
    board->WinContr->SetMoves(7);

    // Per frame: the copy that holds its commit, whether the board was at rest between two steps
    // (or won), and the parts the player held then.
    struct Snapshot {
        fs::path folder;
        bool atRest;
        bool won;
        int parts;
    };
    std::vector<Snapshot> snapshots;
    auto commits = store->CommitCount();
    fs::path last = KeepStoreFiles("kill0");
    auto copy = engine->FrameEndEvent.Subscribe([&](std::int64_t) {
        auto* b = MatchBoard::Instance();
        if (!b || !b->WinContr) return;
        const bool won = b->WinContr->Result == GameResult::Win;
        if (store->CommitCount() != commits) {
            commits = store->CommitCount();
            last = KeepStoreFiles("kill" + std::to_string(snapshots.size() + 1));
        }
        snapshots.push_back({last, won || b->MbState == MatchBoardState::ShowEstimate, won, player->Parts()});
    });
    BoardBot bot(*driver);
    const auto move = bot.ChooseMove(*board);
    ASSERT_TRUE(move);
    driver->Swipe(*move->from, *move->to);
    ASSERT_TRUE(driver->RunUntil([] { return FindPopup<VictoryWindow>() != nullptr; }, 30 * 60));
    copy.Reset();
    ASSERT_EQ(player->TopPassedLevel(), 0);

    // Each kept state against the parts of the last rest before it.
    int partsAtRest = -1;
    std::size_t killAt = 0; // the first frame a step had paid parts in
    int partsBeforeKill = 0;
    int halfSteps = 0; // frames whose save is neither the rest before nor the win
    std::string firstHalf;
    for (std::size_t i = 0; i < snapshots.size(); ++i) {
        const auto& s = snapshots[i];
        if (s.atRest) partsAtRest = s.parts;
        if (partsAtRest < 0) continue; // the winning move itself
        if (!killAt && !s.atRest && s.parts > partsAtRest) {
            killAt = i;
            partsBeforeKill = partsAtRest;
        }
        auto opened = SqliteStore::Open(StoreFile(s.folder, ""));
        ASSERT_TRUE(opened.store) << opened.error;
        const int kept = opened.store->GetInt("tvmatch_parts", player->settings.defPartsCount);
        const int passed = opened.store->GetInt("tvmatch_toppassedlevel", -1);
        if (kept != partsAtRest || passed != (s.won ? 0 : passedBefore)) {
            ++halfSteps;
            if (firstHalf.empty())
                firstHalf = "frame " + std::to_string(i) + ": parts " + std::to_string(kept) +
                            " instead of " + std::to_string(partsAtRest) + ", passed level " +
                            std::to_string(passed);
        }
    }
    ASSERT_GT(killAt, 0u) << "an automatic step paid parts before it came to rest";
    EXPECT_EQ(halfSteps, 0) << "of " << snapshots.size() << " frames; the first: " << firstHalf;

    // Quit on the victory window: the win and every step's parts stay.
    const int parts = player->Parts();
    Shutdown();
    Boot();
    EXPECT_EQ(MatchPlayer::Instance()->Parts(), parts);
    EXPECT_EQ(MatchPlayer::Instance()->TopPassedLevel(), 0);

    // Started again from the frame in the middle of a step.
    RestartFrom(snapshots[killAt].folder);
    ASSERT_TRUE(driver->RunUntil([] { return MapReady(); }, 120));
    EXPECT_EQ(MatchPlayer::Instance()->Parts(), partsBeforeKill);
    EXPECT_EQ(MatchPlayer::Instance()->TopPassedLevel(), passedBefore) << "the level is to be won again";
}

TEST_F(ContractLoopFlow, ALevelReachedByAWonPlayIsInTheAnalyticsFileWithTheRestOfThePlay) {
    ASSERT_TRUE(InstallAnalytics());
    auto* player = MatchPlayer::Instance();
    player->SetExperienceCount(7); // one star short of level 2
    driver->Click(*FirstPlayButton());
    ASSERT_TRUE(driver->RunUntil([] { return MatchBoard::Instance() != nullptr; }, 60));
    BoardBot bot(*driver);
    ASSERT_TRUE(bot.PlayLevel(30 * 60 * 6).won);
    ASSERT_EQ(player->DiffLevel(), 2);

    const auto events = ReadJsonLines(dir / "analytics.jsonl");
    auto count = [&](const char* name) {
        return std::count_if(events.begin(), events.end(), [&](const Json& e) { return e["name"] == name; });
    };
    EXPECT_EQ(count("level_up"), 2) << "level 1 before the play, level 2 by its stars";
    const auto last =
        std::find_if(events.rbegin(), events.rend(), [](const Json& e) { return e["name"] == "level_up"; });
    ASSERT_NE(last, events.rend());
    EXPECT_EQ((*last)["parameters"]["level"], 2);
    EXPECT_EQ(count("contract_complete"), 1);
    // The restart reads level 2 back from the experience: no new level, no event.
    Shutdown();
    Boot();
    ASSERT_TRUE(InstallAnalytics());
    driver->RunFrames(30);
    const auto after = ReadJsonLines(dir / "analytics.jsonl");
    EXPECT_EQ(
        std::count_if(after.begin(), after.end(), [](const Json& e) { return e["name"] == "level_up"; }), 2);
}

TEST_F(ContractLoopFlow, ABlockQueuedIsPlannedInTheFrameItIsQueuedSoAKillAfterwardsLosesNoTime) {
    auto* storage = Storage::Instance();
    storage->AddGarbageItems(ObjectsSetData(1000, 16), true);
    Plant* plastics = storage->GetPlantForInputItem(1000);
    ASSERT_NE(plastics, nullptr);
    ASSERT_FALSE(plastics->Blocked());
    ASSERT_TRUE(storage->Recycle(1000).done);
    driver->RunFrames(30 * 11); // the queue is saved every ten seconds
    ASSERT_TRUE(storage->Recycle(1000).done);
    driver->RunFrames(30 * 3);
    const auto kept = KeepStoreFiles("kill");
    // Two blocks of ten minutes each, back three hours later.
    clock.AdvanceSeconds(3 * 3600);
    RestartFrom(kept);
    driver->RunFrames(3);
    EXPECT_EQ(Storage::Instance()->CountById(2000), 2);
    EXPECT_EQ(Storage::Instance()->GetPlantForInputItem(1000)->QueueLength(), 0);
}

// The same, with a real kill: the game is SIGKILLed while the victory window shows; and with a quit
// there, the window closed.
TEST_F(ContractLoopFlow, AGameKilledOrQuitOnTheVictoryWindowStartsAgainWithTheContractWonAndPaidOnce) {
    auto* player = MatchPlayer::Instance();
    player->SetExperienceCount(7); // one star short of level 2
    MatchGUIController::mapStartActions.reset();
    MatchGUIController::matchMapEndActions.reset();
    const auto contract = First().AvailableContracts().front();
    // Nothing to collect: won at the first check, once the board has settled, with three stars.
    contract->toCollect = ObjectSetCollection{};
    contract->SaveContract();
    driver->RunFrames(2);
    const double paid = player->Coins() + contract->price + 200; // content/profile_settings.json
    const int id = contract->id;
    const auto start = KeepStoreFiles("start");
    Shutdown();

    for (const bool kill : {true, false}) {
        SCOPED_TRACE(kill ? "killed" : "quit");
        RestoreStoreFiles(start);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Boot();
            Button* play = FirstPlayButton();
            if (!play) _exit(3);
            driver->Click(*play);
            StartPlay(*driver);
            if (!driver->RunUntil(
                    [] {
                        auto* v = FindPopup<VictoryWindow>();
                        return v && v->IsVisible;
                    },
                    300))
                _exit(6);
            driver->RunFrames(5);
            if (kill) raise(SIGKILL);
            Shutdown(); // what the game does when its window is closed
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (kill)
            ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped early with " << WEXITSTATUS(status);
        else
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;

        Boot();
        ASSERT_TRUE(driver->RunUntil([] { return MapReady(); }, 120));
        AnswerMapWindows();
        auto* again = MatchPlayer::Instance();
        EXPECT_EQ(again->Experience(), 10);
        EXPECT_EQ(again->DiffLevel(), 2);
        EXPECT_EQ(again->Coins(), paid);
        EXPECT_FALSE(First().FindContract(id)) << "won, and settled by the map";
        ASSERT_EQ(GameStatistic::Instance()->CompletedContracts().size(), 1u);
        EXPECT_FALSE(LocationsMap::Instance()->GetLocation(2)->Blocked());
        EXPECT_FALSE(Prefs().HasKey(LevelUpEvents::MapStepKey)) << "the level-up's map step ran";
        Shutdown();
    }
}
