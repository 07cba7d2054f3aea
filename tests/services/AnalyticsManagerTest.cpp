/*
 * Exercises the analytics manager and the service that writes events to a file. For the manager,
 * RecordingService turns each event into a line of text and keeps the readiness callback until
 * Ready posts it to the main-thread queue; before that result is delivered, events are dropped.
 * The FileAnalytics tests work on real files in a temporary folder and read them back as JSON
 * lines. They cover the readiness check, the size limit with its rotated file, and paths that
 * cannot be written.
 */
#include "services/AnalyticsManager.h"

#include "platform/DateTimeText.h"
#include "platform/Json.h"
#include "platform/JsonLines.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/SceneManager.h"
#include "platform/TempDir.h"
#include "platform/Time.h"
#include "platform/WallClock.h"
#include "platform/services/AnalyticsService.h"
#include "services/FileAnalytics.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace {
// Records what is logged; the readiness result is handed out when the test says so.
class RecordingService : public AnalyticsService {
  public:
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onMainThread) override {
        // Only kept, not answered, so a test can raise events while the result is still
        // outstanding.
        pending = std::move(onMainThread);
    }
    void LogEvent(std::string_view name) override { events.push_back(std::string(name)); }
    // The "(int)" suffix tells a number from a text of the same digits, so an event that changes
    // its value type fails the comparison.
    void LogEvent(std::string_view name, std::string_view parameter, std::int64_t value) override {
        events.push_back(std::string(name) + " " + std::string(parameter) + "=" + std::to_string(value) +
                         " (int)");
    }
    void LogEvent(std::string_view name, std::string_view parameter, std::string_view value) override {
        events.push_back(std::string(name) + " " + std::string(parameter) + "=" + std::string(value));
    }
    void Ready(DependencyStatus status) {
        // Posts a copy of the callback, so the call happens on the next queue run and does not
        // depend on this object's field by then.
        MainThreadQueue::Get().Post([cb = pending, status] { cb(status); });
    }

    std::function<void(DependencyStatus)> pending;
    std::vector<std::string> events;
};

struct Analytics : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        SceneManager::Get().Clear();
        manager = Node::Create<AnalyticsManager>(&SceneManager::Get().Persistent(), &service);
        // The manager hands over its callback in this update. Calling Ready earlier would post an
        // empty function, which throws when the queue runs it.
        SceneManager::Get().Update(); // start(): the readiness check begins
    }
    void TearDown() override {
        // A test's sink writes to that test's locals, which are gone by now, so it is removed
        // before the clean-up below can log something.
        Log::SetSink(nullptr);
        SceneManager::Get().Clear();
        MainThreadQueue::Get().RunPending();
    }
    void MakeReady() {
        service.Ready(DependencyStatus::Available);
        MainThreadQueue::Get().RunPending();
        // A failure here ends only this helper; the test that called it continues.
        ASSERT_TRUE(manager->analyticsInitialized);
    }

    // Declared before the manager, which holds its address, so it is destroyed after the fixture's
    // pointer to the manager.
    RecordingService service;
    std::shared_ptr<AnalyticsManager> manager;
};

// Runs the main-thread queue until `done`, for at most two seconds.
template <typename F> bool PumpUntil(F done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
        MainThreadQueue::Get().RunPending();
        // Gives a service's background thread time to post its result.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Checks again after the last round, so a result that arrives at the limit is not reported as
    // a timeout.
    return done();
}

} // namespace

TEST_F(Analytics, EveryEventCarriesItsNameParameterAndValue) {
    MakeReady();
    auto& m = *manager;
    struct Case {
        std::function<void()> raise;
        std::string logged;
    };
    // Pairs each call with the exact text it must log. A true flag in last place adds "_D": plant
    // 7, level 2, true becomes "7_level_2_D". EventRateGame puts its value into the event name
    // instead of a parameter, and EventCollectCombo logs the count but not its first argument.
    const Case cases[] = {
        {[&] { m.EventLevelUp(4); }, "level_up level=4 (int)"},
        {[&] { m.EventStorageLevelUp(3, true); }, "storage_level_up storage_level=level_3_D"},
        {[&] { m.EventStorageLevelUp(3, false); }, "storage_level_up storage_level=level_3"},
        {[&] { m.EventToolLevelUp(2, 1, false); }, "tool_level_up tool_level=location_2_level_1"},
        {[&] { m.EventToolLevelUp(2, 1, true); }, "tool_level_up tool_level=location_2_level_1_D"},
        {[&] { m.EventPlantBuy(7); }, "plant_buy plant_ID=plant_7"},
        {[&] { m.EventPlantLevelUp(7, 2, true); }, "plant_level_up plant_ID=7_level_2_D"},
        {[&] { m.EventPlantStartUpgrade(7); }, "plant_upgrade_start plant_ID=7 (int)"},
        {[&] { m.EventPlantUpgradeAdsStart(7); }, "plant_upgrade_ads_start plant_ID=7 (int)"},
        {[&] { m.EventPlantUpgradeAdsFinished(7); }, "plant_upgrade_ads_end plant_ID=7 (int)"},
        {[&] { m.EventBuyBooster(300002); }, "booster_buy purchase_ID=booster_300002"},
        {[&] { m.EventSellTrash(1003); }, "trash_to_sell element_ID=1003 (int)"},
        {[&] { m.EventSendToRecycleTrash(1004); }, "trash_to_recycle element_ID=1004 (int)"},
        {[&] { m.EventCollectFalling(); }, "collect_falling"},
        {[&] { m.EventRateGame(true); }, "rate_game_True"},
        {[&] { m.EventRateGame(false); }, "rate_game_False"},
        {[&] { m.EventCollectParts(3); }, "collect_parts parts_amount=3 (int)"},
        {[&] { m.EventCollectCombo(1001, 5 - 2); }, "collect_combo combo_count=combo_3"},
        {[&] { m.EventToolRepairParts(); }, "tool_repair_parts"},
        {[&] { m.EventToolRepairAdsStart(); }, "tool_repair_ads_start"},
        {[&] { m.EventToolRepairAdsFinished(); }, "tool_repair_ads_end"},
        {[&] { m.EventContractRejected(); }, "contract_reject"},
        {[&] { m.EventContractsAddedByAdsStart(); }, "contract_add_ads_start"},
        {[&] { m.EventContractsAddedByAdsFinished(); }, "contract_add_ads_end"},
        {[&] { m.EventToolUpgradeAdsStart(); }, "tool_upgrade_ads_start"},
        {[&] { m.EventToolUpgradeAdsFinished(); }, "tool_upgrade_ads_end"},
        {[&] { m.EventContractCompleted(3); }, "contract_complete stars_count=3 (int)"},
    };
    for (const auto& c : cases) {
        service.events.clear();
        c.raise();
        // Compares the whole list, which was cleared just before, so an event logged twice fails
        // as well as a wrong one.
        EXPECT_EQ(service.events, std::vector<std::string>{c.logged});
    }
}

TEST_F(Analytics, EventsBeforeTheReadinessResultAreLostNotSentLater) {
    manager->EventContractCompleted(2);
    manager->EventCollectFalling();
    service.Ready(DependencyStatus::Available);
    EXPECT_FALSE(manager->analyticsInitialized) << "the result waits for the main thread";
    // The result has been posted but not delivered, so this event is lost like the two before it.
    manager->EventCollectParts(1);
    MainThreadQueue::Get().RunPending();
    EXPECT_TRUE(service.events.empty());
    manager->EventCollectParts(2);
    // Only the event raised after delivery is there; nothing was stored up and sent late.
    EXPECT_EQ(service.events, std::vector<std::string>{"collect_parts parts_amount=2 (int)"});
}

TEST_F(Analytics, AFailedCheckLogsItsStatusAndKeepsEveryEventBack) {
    std::vector<std::string> errors;
    Log::SetSink([&](bool isError, std::string_view line) {
        if (isError) errors.emplace_back(line);
    });
    service.Ready(DependencyStatus::UnavailableMissing);
    MainThreadQueue::Get().RunPending();
    manager->EventContractCompleted(3);
    EXPECT_TRUE(service.events.empty());
    // Exactly one error: the failed check is logged, while the event dropped after it adds no
    // message of its own.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("UnavailableMissing"), std::string::npos) << errors[0];
}

TEST_F(Analytics, AResultArrivingAfterTheManagerIsGoneIsIgnored) {
    manager->Destroy();
    // The fixture shares ownership, so Destroy alone would leave the object alive; both are needed
    // for the callback to find it gone.
    manager.reset();
    service.Ready(DependencyStatus::Available);
    MainThreadQueue::Get().RunPending(); // must not touch the destroyed manager
    EXPECT_TRUE(service.events.empty());
}

TEST(FileAnalytics, TheCheckRunsOffTheMainThreadAndEventsLandAsJsonLines) {
    TempDir dir;
    FakeClock clock;
    // The clock stands still from here, so the time written into an event can be predicted to the
    // character.
    clock.Set(std::chrono::system_clock::now());
    SetClock(&clock);
    // The "data" folder does not exist yet. The readiness check has to create it, or the events
    // below could not be written.
    const auto file = dir / "data" / "analytics.jsonl";
    FileAnalytics service(file);
    std::optional<DependencyStatus> status;
    std::thread::id calledOn;
    service.CheckAndFixDependenciesAsync([&](DependencyStatus s) {
        status = s;
        calledOn = std::this_thread::get_id();
    });
    // The check works on another thread and hands its result to the main-thread queue, so the
    // queue has to be run until it arrives.
    ASSERT_TRUE(PumpUntil([&] { return status.has_value(); }));
    EXPECT_EQ(*status, DependencyStatus::Available);
    EXPECT_EQ(calledOn, std::this_thread::get_id()) << "the result comes on the main thread";

    service.LogEvent("collect_falling");
    service.LogEvent("contract_complete", "stars_count", std::int64_t{3});
    service.LogEvent("plant_level_up", "plant_ID", std::string_view("7_level_2_D"));
    const auto lines = ReadJsonLines(file);
    ASSERT_EQ(lines.size(), 3u);
    // Compares the raw line, which pins the order of the keys and shows that an event without a
    // parameter still gets an empty "parameters" object.
    EXPECT_EQ(lines[0].dump(), R"({"time":")" + FormatDateTime(clock.Now()) +
                                   R"(","name":"collect_falling","parameters":{}})");
    EXPECT_EQ(lines[1]["parameters"]["stars_count"], 3);
    EXPECT_EQ(lines[2]["parameters"]["plant_ID"], "7_level_2_D");
    // The clock is a local object, so it must not stay installed after the test.
    SetClock(nullptr);
}

TEST(FileAnalytics, TheFileIsRotatedBeforeItPassesItsLimit) {
    TempDir dir;
    const auto file = dir / "analytics.jsonl";
    // Limits a file to 400 bytes, far less than twenty events need, so the loop forces rotation
    // more than once.
    FileAnalytics service(file, 400);
    for (int i = 0; i < 20; ++i)
        service.LogEvent("collect_parts", "parts_amount", std::int64_t{i});
    EXPECT_LE(std::filesystem::file_size(file), 400u);
    EXPECT_LE(std::filesystem::file_size(service.RotatedFile()), 400u);
    const auto last = ReadJsonLines(file);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back()["parameters"]["parts_amount"], 19) << "the newest event is in the current file";
    const auto older = ReadJsonLines(service.RotatedFile());
    ASSERT_FALSE(older.empty());
    // The rotated file must end right where the current one begins: if the current file started
    // with event 16, the rotated one would have to end with 15.
    EXPECT_EQ(older.back()["parameters"]["parts_amount"].get<int>() + 1,
              last.front()["parameters"]["parts_amount"].get<int>())
        << "nothing is lost between the two files";
}

TEST(FileAnalytics, AFileLeftByAnEarlierRunCountsTowardsItsLimit) {
    TempDir dir;
    const auto file = dir / "analytics.jsonl";
    const std::string earlier(380, 'x');
    // Writes 380 characters and a line break, 381 bytes, leaving 19 of the 400, too few for an
    // event line. Binary mode keeps the line break at one byte, and the temporary stream closes at
    // the end of the statement, before the service looks at the file.
    std::ofstream(file, std::ios::binary) << earlier << '\n';
    FileAnalytics service(file, 400);
    service.LogEvent("collect_parts", "parts_amount", std::int64_t{1});
    // 381 bytes: the old content moved unchanged, with nothing of the new event appended to it.
    EXPECT_EQ(std::filesystem::file_size(service.RotatedFile()), earlier.size() + 1)
        << "the earlier file was moved whole before the event would pass the limit";
    const auto lines = ReadJsonLines(file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["parameters"]["parts_amount"], 1);
}

TEST(FileAnalytics, EventsLandOnceTheFolderIsThere) {
    TempDir dir;
    const auto file = dir / "data" / "analytics.jsonl";
    FileAnalytics service(file);
    std::vector<std::string> errors;
    Log::SetQuiet(true);
    Log::SetSink([&](bool isError, std::string_view line) {
        if (isError) errors.emplace_back(line);
    });
    // No readiness check has run, so the folder is not there and this write fails with one logged
    // error.
    service.LogEvent("before_the_folder");
    std::filesystem::create_directories(file.parent_path());
    // The earlier failure must not stick: the service has to try the file again for a new event.
    service.LogEvent("after_the_folder");
    Log::SetSink(nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot write"), std::string::npos) << errors[0];
    const auto lines = ReadJsonLines(file);
    // One line only, so the event that failed was dropped, not kept for a second try.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "after_the_folder");
}

TEST(FileAnalytics, AFileThatCannotBeWrittenIsReportedUnavailable) {
    TempDir dir;
    std::filesystem::create_directories(dir / "taken.jsonl"); // a folder where the file should be
    FileAnalytics service(dir / "taken.jsonl");
    std::optional<DependencyStatus> status;
    service.CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = s; });
    ASSERT_TRUE(PumpUntil([&] { return status.has_value(); }));
    // Leaves open which failure status is given; what counts is that a path taken by a folder is
    // not reported as available.
    EXPECT_NE(*status, DependencyStatus::Available);
}
