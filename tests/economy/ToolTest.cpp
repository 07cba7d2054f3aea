/*
 * Checks how a Tool holds its force and level through spending, repair, upgrade and loading. The
 * fixture describes a tool for location 2, and each test calls LoadTool, which builds a new Tool
 * on a new node. The stored keys tool_location_2_force and tool_location_2_level are the link
 * between two such tools: a test writes them or lets one tool write them, then loads again to see
 * what is read back.
 */
#include "economy/Tool.h"

#include "EconomyFixture.h"

namespace {
class ToolTest : public EconomyFixture {
  protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        toolSettings.location = 2;
        toolSettings.repairData = {50, 3};
        // A row holds coins, parts, maximum force, seconds and diamonds, so reaching level 1 costs
        // 100 coins and 5 parts, takes 3600 s or 3 diamonds, and lifts the maximum from 20 to 25.
        // The repair data above is a percentage and its price in parts.
        toolSettings.levels = {{0, 0, 20, 0, 0}, {100, 5, 25, 3600, 3}, {200, 10, 30, 7200, 5}};
        Launch();
    }
    void TearDown() override {
        tool.reset();
        EconomyFixture::TearDown();
    }
    // Replaces the fixture's tool, so a reference from an earlier call must not be used after a
    // new one.
    Tool& LoadTool(bool saveData = true) {
        tool = std::make_shared<Tool>(toolSettings);
        location = Node::Create<Node>(root.get(), "Location_2").get();
        tool->LoadTool(*location, 2, saveData);
        return *tool;
    }

    ToolSettings toolSettings;
    std::shared_ptr<Tool> tool;
    Node* location = nullptr;
};
} // namespace

TEST_F(ToolTest, EveryMoveSpendsOneForceAndZeroIsAnnouncedAsBrokenEachTime) {
    Tool& t = LoadTool();
    EXPECT_EQ(t.Force(), 20) << "absent: the maximum";
    t.SetForceCount(1);
    std::vector<std::pair<int, int>> changes;
    int broken = 0;
    auto c1 = t.ChangeForceEvent.Subscribe([&](int f, int m) { changes.emplace_back(f, m); });
    auto c2 = t.BrokenToolEvent.Subscribe([&] { ++broken; });
    t.AddForce(-1);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 20}}));
    EXPECT_EQ(broken, 1);
    t.AddForce(-1);
    EXPECT_EQ(changes.size(), 1u) << "no change, no change notice";
    EXPECT_EQ(broken, 2) << "but broken again";
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(store.GetInt("tool_location_2_force", -1), 0);
    t.AddForce(1000);
    EXPECT_EQ(t.Force(), 20);
}

TEST_F(ToolTest, RepairsGiveAShareOfTheMaximumForPartsOrFiveMovesForAVideo) {
    Tool& t = LoadTool();
    t.SetForceCount(0);
    EXPECT_TRUE(t.ApplyRepairVideoReward().done);
    EXPECT_EQ(t.Force(), 5);

    store.SetInt("tool_location_2_level", 1); // maxForce 25
    Tool& upgraded = LoadTool();
    upgraded.SetForceCount(0);
    player->SetPartsCount(2);
    auto refused = upgraded.RepairWithParts();
    EXPECT_EQ(refused.key, "tool_broken_no_parts");
    EXPECT_EQ(refused.seconds, 2);
    EXPECT_EQ(upgraded.Force(), 0);
    // Four parts cover the price of 3 and leave 1, while the 2 above fell one short. Half of 25 is
    // 12.5, which becomes 12; the level 0 maximum would have given 10.
    player->SetPartsCount(4);
    EXPECT_TRUE(upgraded.RepairWithParts().done);
    EXPECT_EQ(upgraded.Force(), 12) << "50 % of 25, truncated";
    EXPECT_EQ(player->Parts(), 1);
    EXPECT_EQ(analytics.events, std::vector<std::string>{"tool_repair_parts"});
}

TEST_F(ToolTest, AnUpgradeRaisesTheMaximumAndLeavesTheForce) {
    Tool& t = LoadTool();
    // 7 is neither maximum, so a refill during the upgrade would show.
    t.SetForceCount(7);
    player->SetCoinsCount(1000);
    player->SetPartsCount(50);
    player->SetDiamondsCount(10);
    ASSERT_TRUE(t.PayAndStartUpgrade().done);
    ASSERT_TRUE(t.PayAndForceUpgrade().done);
    EXPECT_EQ(t.Level(), 1);
    EXPECT_EQ(t.Force(), 7);
    EXPECT_EQ(t.MaxForce(), 25);
    EXPECT_EQ(store.GetInt("tool_location_2_level"), 1);
    EXPECT_EQ(analytics.events, std::vector<std::string>{"tool_level_up location_2_level_1_D"});
    t.SetDefaultForce();
    EXPECT_EQ(t.Force(), 25) << "the next refill fills to the new maximum";
}

TEST_F(ToolTest, StoredValuesAreHeldToTheirRangeAndUnsavedToolsStartFull) {
    store.SetInt("tool_location_2_force", 3);
    EXPECT_EQ(LoadTool(false).Force(), 20) << "SaveData off ignores the stored force";
    LoadTool(false).AddForce(-1);
    EXPECT_EQ(store.GetInt("tool_location_2_force"), 3) << "and writes none";

    // The level has to be settled before the force: 99 is held to the last row, 2, and that row's
    // maximum of 30 then caps the stored 500.
    store.SetInt("tool_location_2_level", 99);
    store.SetInt("tool_location_2_force", 500);
    Tool& t = LoadTool();
    EXPECT_EQ(t.Level(), 2);
    EXPECT_EQ(t.Force(), 30);
    EXPECT_TRUE(Logged("tool_location_2_level: 99 is not in 0..2, read as 2"));

    toolSettings.levels.clear();
    EXPECT_EQ(LoadTool().MaxForce(), 1) << "no table: a force of 1";
}

TEST_F(ToolTest, TheCurrentToolIsAnnouncedWhenItChanges) {
    Tool& t = LoadTool();
    std::vector<Tool*> announced;
    auto c = Tool::ChangeCurrentToolEvent.Subscribe([&](Tool* x) { announced.push_back(x); });
    Tool::SetCurrentTool(tool);
    // Setting the same tool again adds no announcement, hence two entries below and not three.
    Tool::SetCurrentTool(tool);
    EXPECT_EQ(Tool::CurrentTool().get(), &t);
    Tool::SetCurrentTool(nullptr);
    EXPECT_EQ(announced, (std::vector<Tool*>{&t, nullptr}));
}

TEST_F(ToolTest, LoadingAgainKeepsOneTimerThatResumesTheUpgrade) {
    Tool& t = LoadTool();
    player->SetCoinsCount(1000);
    player->SetPartsCount(50);
    ASSERT_TRUE(t.PayAndStartUpgrade().done);
    t.LoadTool(*location, 2, true);
    EXPECT_EQ(location->FindAll<UpdateTimer>().size(), 1u);
    EXPECT_TRUE(t.UpdateInProgress());
    // 3600 s is the full length of the upgrade, so the clock stands exactly on the end, which
    // already counts as passed.
    clock.AdvanceSeconds(3600);
    location->FindFirst<UpdateTimer>()->update();
    EXPECT_EQ(t.Level(), 1);
}
