/*
 * Checks that board settings are read strictly from JSON: absent fields keep their defaults, while
 * a wrong type, a number out of range or an unknown field fails the whole parse. Parse takes the
 * text and Load a path, and both also take a display name that starts the error message. The last
 * test covers AnimationCurve on its own.
 */
#include "play/BoardSettings.h"

#include "platform/render/AssetRoot.h"

#include <gtest/gtest.h>

TEST(BoardSettings, AbsentValuesKeepTheDefaults) {
    std::string error;
    auto s = BoardSettings::Parse(R"({"anySwap": true, "bombType": "DynamicClick", "fillType": "Fast"})",
                                  "board_settings.json", error);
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

TEST(BoardSettings, BadValuesAndUnknownFieldsNameTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"bombType": "Huge"})", "bombType: must be one of StaticMatch, DynamicMatch, DynamicClick"},
        {R"({"anySwap": 1})", "anySwap: must be true or false"},
        {R"({"almostCoins": -5})", "almostCoins: -5 is not in 0..2147483647"},
        {R"({"almostCoins": 2.5})", "almostCoins: must be a whole number"},
        {R"({"arcCurve": [[0, 1], [1]]})", "arcCurve[1]: must be a [time, value] pair of numbers"},
        {R"({"arcCurve": []})", "arcCurve: needs at least one [time, value] key"},
        {R"({"spawnerStyle": 7})", "spawnerStyle: must be a text"},
        {R"({"fillTyp": "Fast"})", "fillTyp: unknown field"},
        {R"([1, 2])", "must be a JSON object"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(BoardSettings::Parse(c.text, "content/board_settings.json", error)) << c.text;
        EXPECT_EQ(error, std::string("content/board_settings.json: ") + c.message);
    }
    std::string error;
    // Only the start of the message is compared, so the detail after it may change freely.
    EXPECT_FALSE(BoardSettings::Parse("[1, 2", "content/board_settings.json", error));
    EXPECT_TRUE(error.starts_with("content/board_settings.json: is not valid JSON")) << error;
}

TEST(BoardSettings, TheShippedFileLoads) {
    std::string error;
    auto s = BoardSettings::Load(ContentPath("board_settings.json"), "content/board_settings.json", error);
    ASSERT_TRUE(s) << error;
    EXPECT_FALSE(s->anySwap);
    EXPECT_FALSE(BoardSettings::Load(ContentPath("no_such_file.json"), "content/no_such_file.json", error));
    // The message carries the display name from the second argument, not the path that was opened.
    EXPECT_EQ(error, "content/no_such_file.json: cannot be read");
}

TEST(AnimationCurve, InterpolatesBetweenKeysAndHoldsTheEnds) {
    // The keys are given out of time order, so the curve has to sort them. It then rises from 0 to
    // 1 at time 0.5 and falls back to 0 at time 1, which makes 0.25 and 0.75 both give 0.5.
    AnimationCurve c({{1, 0}, {0, 0}, {0.5f, 1}});
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1);
    EXPECT_FLOAT_EQ(c.Evaluate(0.75f), 0.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(2), 0);
    // A curve without keys evaluates to 0.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0);
}
