/*
 * Checks the level data the board starts from: how a level is looked up by index, the defaults of
 * a new level, the limits and events of a mission, and the equality and text form of small
 * records. The mission test subscribes one log to all five events, so a single comparison covers
 * values, order and silence. The connections stay in named locals until the test ends.
 */
#include "board/CellData.h"
#include "board/GameConstructSet.h"
#include "board/LevelConstructSet.h"
#include "board/MissionConstruct.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(GameConstructSet, IndexesOutsideTheListGiveTheLastLayout) {
    GameConstructSet game;
    EXPECT_EQ(game.LevelCount(), 0);
    EXPECT_EQ(game.GetLevelConstructSet(0), nullptr);
    EXPECT_FALSE(game.InRange(0));
    for (int i = 0; i < 3; ++i)
        game.levelSets.push_back(std::make_shared<LevelConstructSet>());

    // With three layouts, 3, 100, -1 and INT_MIN all lead to index 2. Lookup therefore gives a
    // layout where InRange says false, and null comes only from the empty list above.
    struct Case {
        int index;
        int expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {-1, 2}, {100, 2}, {INT_MIN, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(game.GetLevelConstructSet(c.index), game.levelSets[static_cast<size_t>(c.expected)].get())
            << c.index;
    EXPECT_TRUE(game.InRange(2));
    EXPECT_FALSE(game.InRange(3));
    EXPECT_FALSE(game.InRange(-1));
}

TEST(LevelConstructSet, StartsWithDefaultsAndAMission) {
    LevelConstructSet level;
    EXPECT_EQ(level.VertSize(), 8);
    EXPECT_EQ(level.HorSize(), 8);
    EXPECT_FLOAT_EQ(level.Scale(), 1.4f);
    ASSERT_NE(level.levelMission, nullptr);
    const auto& m = *level.levelMission;
    EXPECT_EQ(m.Description(), "Mission");
    EXPECT_EQ(m.MovesConstrain(), 10);
    EXPECT_EQ(m.ScoreTarget(), 1000);
    EXPECT_FALSE(m.IsTimeLevel());
    EXPECT_EQ(m.Targets().Count(), 0u);
}

TEST(MissionConstruct, SettersClampAndNotifyOnlyOnChange) {
    MissionConstruct m;
    std::vector<std::string> log;
    auto a = m.ChangeMovesCountEvent.Subscribe([&](int v) { log.push_back("moves " + std::to_string(v)); });
    auto b = m.ChangeTimeEvent.Subscribe([&](int v) { log.push_back("time " + std::to_string(v)); });
    auto c = m.ChangeScoreTargetEvent.Subscribe([&](int v) { log.push_back("score " + std::to_string(v)); });
    auto d = m.ChangeDescriptionEvent.Subscribe([&](const std::string& t) { log.push_back("text " + t); });
    auto e = m.SaveEvent.Subscribe([&] { log.push_back("save"); });

    m.SetMovesCount(10); // unchanged
    // The default is 10, so 10 - 15 = -5 is stored as 0 and logged as "moves 0"; the next -1 ends
    // at 0 again and logs nothing.
    m.AddMoves(-15);     // clamps to 0
    m.AddMoves(-1);      // still 0
    m.SetTime(90);
    m.AddTime(-100);
    m.SetScoreTargetCount(-5); // 0
    m.AddScoreTarget(250);
    m.SetDescription("Mission");
    m.SetDescription("");
    m.SetDescription({});
    // Each real change gives two entries, the value's own event first and then the save. Of the
    // ten calls above, six change something, hence twelve entries.
    EXPECT_EQ(log, (std::vector<std::string>{"moves 0", "save", "time 90", "save", "time 0", "save",
                                             "score 0", "save", "score 250", "save", "text ", "save"}));
    EXPECT_EQ(m.MovesConstrain(), 0);
    EXPECT_EQ(m.ScoreTarget(), 250);
    EXPECT_EQ(m.Description(), "");

    m.SetTime(30);
    EXPECT_TRUE(m.IsTimeLevel());
    m.targets.AddById(1003, 12);
    EXPECT_EQ(m.GetTargetCount(1003), 12);
    EXPECT_EQ(m.GetTargetCount(1004), 0);
}

TEST(CellData, SamePositionIgnoresTheKind) {
    // a and b differ only in the first argument, and == still holds; c swaps 2 and 3, so row and
    // column are not interchangeable.
    const CellData a(100, 2, 3), b(101, 2, 3), c(100, 3, 2);
    EXPECT_TRUE(a.SamePosition(b));
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == c);
}

TEST(BaseScriptable, ToStringNamesAssetAndInstance) {
    LevelConstructSet one, two;
    one.assetName = "level_01";
    EXPECT_EQ(one.ToString(), "level_01; id: " + std::to_string(one.GetInstanceID()));
    EXPECT_NE(one.GetInstanceID(), two.GetInstanceID());
}

} // namespace
