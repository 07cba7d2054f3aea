/*
 * Runs the same three tests on the storage, the plant and the tool. Owner() turns the test
 * parameter into an Upgradable, a record of callbacks and expected values, and the tests act and
 * check through it without knowing the object behind it. Start() launches the game and hands out
 * fixed amounts of coins, parts and diamonds, so prices can be checked as plain differences. What
 * is expected in the store and in the analytics depends on how the upgrade ended: by time and by
 * video alike, or by diamonds with the suffix _D.
 */
#include "EconomyFixture.h"
#include "economy/Tool.h"
#include "platform/SqliteStore.h"
#include "platform/TempDir.h"

#include <chrono>
#include <functional>

using namespace std::chrono_literals;

// The upgrade cycle of each upgradable object, through its player actions: by time across a
// restart from the same SQLite store, by diamonds, and by rewarded videos.
namespace {
// Filled by position in Owner(), so a new field must keep the order of the three lists there. The
// two fields with defaults stand last, and the plant alone overrides them.
struct Upgradable {
    std::function<ActionReply()> start, force, video;
    std::function<int()> level;
    std::function<bool()> running;
    std::string levelKey; // where the level is stored; empty for the storage's record
    std::string timerName;
    std::string analyticsEvent; // after reaching level 1
    std::string noticeKey;
    int seconds; // of the upgrade to level 1
    int diamonds;
    // Coins and parts lacking; the plant's level 1 also needs a difficulty level the player lacks.
    std::string bothLacking = "notify_no_money_and_parts";
    // The player's difficulty level alone stops it.
    bool levelGated = false;
};

class UpgradeTest : public EconomyFixture, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        toolSettings.location = 2;
        // 100 coins and 5 parts are also what the storage and the plant cost, since one test
        // checks 900 coins and 45 parts for whichever object it runs on.
        toolSettings.levels = {{0, 0, 20, 0, 0}, {100, 5, 25, 2700, 4}};
    }
    void TearDown() override {
        tool.reset();
        EconomyFixture::TearDown();
    }
    void Start() {
        Launch();
        tool = std::make_shared<Tool>(toolSettings);
        tool->LoadTool(*Node::Create<Node>(root.get(), "Location_2"), 2, true);
        StartAll();
        // Set after the launch, so a restart from a used store begins with the same amounts too.
        player->SetCoinsCount(1000);
        player->SetPartsCount(50);
        player->SetDiamondsCount(10);
    }
    [[nodiscard]] Upgradable Owner() {
        const std::string which = GetParam();
        if (which == "storage")
            return {[this] { return storage->PayAndStartUpgrade(); },
                    [this] { return storage->PayAndForceUpgrade(); },
                    [this] { return storage->ApplyUpgradeVideoReward(); },
                    [this] { return storage->Level(); },
                    [this] { return storage->UpdateInProgress(); },
                    "",
                    "storage_",
                    "storage_level_up level_1",
                    "storage_volume_upgrade_done_description",
                    3600,
                    3};
        if (which == "plant")
            return {[this] { return plant->PayAndStartUpgrade(); },
                    [this] { return plant->PayAndForceUpgrade(); },
                    [this] { return plant->ApplyUpgradeVideoReward(); },
                    [this] { return plant->Level(); },
                    [this] { return plant->UpdateInProgress(); },
                    "plant_7_level",
                    "plant_7_",
                    "plant_level_up 7_level_1",
                    "plant_upgrade_done_description",
                    1800,
                    2,
                    "notify_no_money_parts_and_level",
                    true};
        // Any other name means the tool. Its timer bears the same name as its level key, so the
        // level is stored under tool_location_2_level and the end of the upgrade under
        // tool_location_2_level_endTick.
        return {[this] { return tool->PayAndStartUpgrade(); },
                [this] { return tool->PayAndForceUpgrade(); },
                [this] { return tool->ApplyUpgradeVideoReward(); },
                [this] { return tool->Level(); },
                [this] { return tool->UpdateInProgress(); },
                "tool_location_2_level",
                "tool_location_2_level",
                "tool_level_up location_2_level_1",
                "tool_moves",
                2700,
                4};
    }
    // Gives -1 when the key is missing or the storage's record does not parse, which no test takes
    // for a real level. It reads through Prefs() and so follows whichever store is set at the
    // time.
    [[nodiscard]] int StoredLevel(const Upgradable& o) const {
        if (!o.levelKey.empty()) return Prefs().GetInt(o.levelKey, -1);
        auto j = ParseJson(Prefs().GetString("storageData.json"));
        return j ? JsonInt(*j, "level").value_or(-1) : -1;
    }
    [[nodiscard]] std::vector<std::string> LevelUps() const {
        std::vector<std::string> ups;
        for (const auto& e : analytics.events)
            if (e.find("_level_up") != std::string::npos) ups.push_back(e); // not the player's own
        return ups;
    }

    ToolSettings toolSettings;
    std::shared_ptr<Tool> tool;
};
} // namespace

TEST_P(UpgradeTest, ByTimeAcrossARestartFromTheSameStore) {
    TempDir dir;
    auto opened = SqliteStore::Open(dir / "save.db");
    ASSERT_TRUE(opened.store) << opened.error;
    SetPrefs(opened.store.get());
    Start();
    Upgradable o = Owner();
    // The three refusals come one at a time: first both amounts are lacking, then the coins, then
    // for the plant the player's level with the money in hand.
    player->SetPartsCount(0);
    player->SetCoinsCount(0);
    EXPECT_EQ(o.start().key, o.bothLacking);
    player->SetPartsCount(50);
    EXPECT_EQ(o.start().key, "notify_no_money");
    player->SetCoinsCount(1000);
    if (o.levelGated) {
        EXPECT_EQ(o.start().key, "plant_upgrade_player_level_requirement") << "the money alone does not do";
        EXPECT_FALSE(o.running());
        EXPECT_FLOAT_EQ(player->Coins(), 1000) << "nothing paid";
        player->SetDiffLevel(1);
    }
    ASSERT_TRUE(o.start().done);
    EXPECT_FLOAT_EQ(player->Coins(), 900);
    EXPECT_EQ(player->Parts(), 45);
    EXPECT_TRUE(o.running());
    EXPECT_FALSE(o.start().done) << "one upgrade at a time";
    // The game's objects go before the store they were launched over. Closing the store makes the
    // second Open read what really reached the file.
    root->Destroy();
    root.reset();
    tool.reset();
    opened.store.reset();

    // Stops a minute short of the end, at 3540 of 3600 s for the storage, so the first frame after
    // the restart must not finish the upgrade.
    clock.AdvanceSeconds(o.seconds - 60);
    opened = SqliteStore::Open(dir / "save.db");
    ASSERT_TRUE(opened.store) << opened.error;
    SetPrefs(opened.store.get());
    Start();
    o = Owner();
    EXPECT_TRUE(o.running()) << "the upgrade resumes";
    Frame(1);
    EXPECT_EQ(o.level(), 0);
    clock.AdvanceSeconds(60);
    Frame(1);
    EXPECT_EQ(o.level(), 1);
    EXPECT_FALSE(o.running());
    EXPECT_EQ(StoredLevel(o), 1);
    EXPECT_FALSE(Prefs().HasKey(o.timerName + "_endTick"));
    EXPECT_EQ(LevelUps(), std::vector<std::string>{o.analyticsEvent});
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(queued.size(), 1u) << "the map was not showing: the notice waits for its start";
    // Runs the waiting notice by hand, with a callback that does nothing.
    queued[0]([] {});
    EXPECT_EQ(shown, std::vector<std::string>{o.noticeKey});
    root->Destroy();
    root.reset();
    tool.reset();
    // The SQLite store is a local of this test and is gone before TearDown runs, so the prefs go
    // back to the fixture's own store.
    SetPrefs(&store);
}

TEST_P(UpgradeTest, ByDiamonds) {
    Start();
    Upgradable o = Owner();
    EXPECT_FALSE(o.force().done) << "nothing to finish before it starts";
    player->SetDiffLevel(1);
    ASSERT_TRUE(o.start().done);
    // One diamond too few is refused; one too many must leave exactly 1, which proves the price.
    player->SetDiamondsCount(o.diamonds - 1);
    EXPECT_EQ(o.force().key, "notify_no_diamonds");
    EXPECT_EQ(o.level(), 0);
    player->SetDiamondsCount(o.diamonds + 1);
    mapShowing = true;
    EXPECT_TRUE(o.force().done);
    EXPECT_EQ(player->Diamonds(), 1);
    EXPECT_EQ(o.level(), 1);
    EXPECT_EQ(StoredLevel(o), 1);
    EXPECT_FALSE(store.HasKey(o.timerName + "_startTick"));
    EXPECT_EQ(LevelUps(), std::vector<std::string>{o.analyticsEvent + "_D"});
    EXPECT_EQ(shown, std::vector<std::string>{o.noticeKey}) << "shown at once on the map";
    Frame(o.seconds + 1.0);
    EXPECT_EQ(o.level(), 1) << "the stopped timer completes nothing later";
}

TEST_P(UpgradeTest, ShortenedToCompletionByRewardedVideos) {
    profile.adsMinusTime = 900;
    Start();
    Upgradable o = Owner();
    EXPECT_FALSE(o.video().done) << "no upgrade runs";
    player->SetDiffLevel(1);
    ASSERT_TRUE(o.start().done);
    // Rounds up to whole videos of 900 s: 4 for the storage's 3600 s, 2 for the plant's 1800 and 3
    // for the tool's 2700. The loop plays one fewer, which leaves 900 s for the last.
    const int videos = (o.seconds + 899) / 900;
    for (int i = 1; i < videos; ++i)
        EXPECT_TRUE(o.video().done);
    EXPECT_EQ(o.level(), 0);
    EXPECT_TRUE(o.running());
    EXPECT_TRUE(o.video().done);
    EXPECT_EQ(o.level(), 1) << "the last video takes the rest";
    EXPECT_FALSE(o.running());
    EXPECT_FALSE(store.HasKey(o.timerName + "_endTick"));
    EXPECT_EQ(LevelUps(), std::vector<std::string>{o.analyticsEvent});
}

// Each name needs its branch in Owner(), where an unknown one would run as the tool.
INSTANTIATE_TEST_SUITE_P(EveryUpgradable, UpgradeTest, ::testing::Values("storage", "plant", "tool"));
