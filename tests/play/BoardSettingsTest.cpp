#include "play/BoardSettings.h"

#include "platform/render/AssetRoot.h"

#include <gtest/gtest.h>

TEST(BoardSettings, AbsentValuesKeepTheDefaults) {
    std::string error;
    auto s =
        BoardSettings::Parse(R"({"anySwap": true, "bombType": "DynamicClick", "fillType": "Fast"})", error);
    ASSERT_TRUE(s) << error;
    EXPECT_TRUE(s->anySwap);
    EXPECT_EQ(s->bombType, BombType::DynamicClick);
    EXPECT_EQ(s->fillType, FillType::Fast);
    EXPECT_TRUE(s->showBombExplode);
    EXPECT_TRUE(s->fastAuto);
    EXPECT_TRUE(s->flyCollected);
    EXPECT_EQ(s->almostCoins, 100);
    EXPECT_EQ(s->spawnerStyle, SpawnerStyle::AllEnabled);
}

TEST(BoardSettings, BadValuesNameTheField) {
    struct Case {
        const char* text;
        const char* field;
    };
    const Case cases[] = {
        {R"({"bombType": "Huge"})", "bombType"},        {R"({"anySwap": 1})", "anySwap"},
        {R"({"almostCoins": -5})", "almostCoins"},      {R"({"almostCoins": 2.5})", "almostCoins"},
        {R"({"arcCurve": [[0, 1], [1]]})", "arcCurve"}, {R"({"spawnerStyle": 7})", "spawnerStyle"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(BoardSettings::Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.field), std::string::npos) << c.text << " -> " << error;
    }
    std::string error;
    EXPECT_FALSE(BoardSettings::Parse("[1, 2", error));
}

TEST(BoardSettings, TheShippedFileLoads) {
    std::string error;
    auto s = BoardSettings::Load(ContentPath("board_settings.json"), error);
    ASSERT_TRUE(s) << error;
    EXPECT_FALSE(s->anySwap);
    EXPECT_FALSE(BoardSettings::Load(ContentPath("no_such_file.json"), error));
    EXPECT_NE(error.find("no_such_file.json"), std::string::npos);
}

TEST(AnimationCurve, InterpolatesBetweenKeysAndHoldsTheEnds) {
    AnimationCurve c({{1, 0}, {0, 0}, {0.5f, 1}});
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1);
    EXPECT_FLOAT_EQ(c.Evaluate(0.75f), 0.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(2), 0);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0);
}
