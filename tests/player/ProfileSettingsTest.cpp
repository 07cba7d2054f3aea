/*
 * Checks how profile settings are read from JSON. The shipped file has to load and form a
 * consistent level table, fields left out have to keep their defaults, and bad content has to be
 * refused with one exact message. Load opens a path and takes a separate display name, while
 * FromJsonText works on text directly. On failure both return a result that tests false and
 * describe the cause in error.
 */
#include "player/ProfileSettings.h"

#include <gtest/gtest.h>
#include <string>

namespace {
// The path starts from RM_SOURCE_ROOT, so the build has to define that macro for this test.
std::filesystem::path ShippedFile() {
    return std::filesystem::path(RM_SOURCE_ROOT) / "content/profile_settings.json";
}
} // namespace

TEST(ProfileSettingsTest, ShippedSettingsLoadAndMakeAPlayableLadder) {
    std::string error;
    auto s = ProfileSettings::Load(ShippedFile(), "content/profile_settings.json", error);
    // Stops the test on failure, because s is dereferenced from here on.
    ASSERT_TRUE(s) << error;
    // Every level up to the top one is reachable, each needs more experience than the last,
    // and each has its reward row.
    ASSERT_EQ(static_cast<int>(s->experienceToLevel.size()), s->maxdiffLevel + 1);
    EXPECT_EQ(s->experienceToLevel[0], 0);
    for (size_t i = 2; i < s->experienceToLevel.size(); ++i)
        EXPECT_GE(s->experienceToLevel[i], s->experienceToLevel[i - 1]) << i;
    EXPECT_GT(s->experienceToLevel[1], 0);
    ASSERT_EQ(static_cast<int>(s->diffLevelRewards.size()), s->maxdiffLevel + 1);
    for (size_t i = 2; i < s->diffLevelRewards.size(); ++i)
        EXPECT_GE(s->diffLevelRewards[i].coins, s->diffLevelRewards[i - 1].coins) << i;
    EXPECT_GT(s->adsMinusTime, 0);
    EXPECT_LE(s->incIfLessThan, s->maxLifesCount);
    EXPECT_TRUE(s->saveData);
}

TEST(ProfileSettingsTest, AbsentMembersKeepTheInitialValues) {
    std::string error;
    auto s =
        ProfileSettings::FromJsonText(R"({"defCoinsCount": 70, "defHardMode": "Hard"})", "p.json", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->defCoinsCount, 70);
    EXPECT_EQ(s->defHardMode, HardMode::Hard);
    // These three fields are absent from the text, so the values are the built-in defaults.
    EXPECT_EQ(s->defLifesCount, 5);
    EXPECT_EQ(s->defFullName, "Good Player");
    EXPECT_EQ(s->maxdiffLevel, 10);
}

TEST(ProfileSettingsTest, BadContentNamesTheFileAndTheField) {
    // A message gives the zero-based path to the wrong element, such as diffLevelRewards[1].coins.
    // The defLifesCount row is judged against the default maxLifesCount of 5, as its text sets
    // none. The maxdifflevel row shows that field names are case-sensitive.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"defCoinsCount": "lots"})", "defCoinsCount: must be a whole number"},
        {R"({"maxLifesCount": 0})", "maxLifesCount: 0 is not in 1..2147483647"},
        {R"({"adsMinusTime": -60})", "adsMinusTime: -60 is not in 0..2147483647"},
        {R"({"experienceToLevel": [0, 5, -2]})",
         "experienceToLevel[2]: must be a whole number of at least 0"},
        {R"({"experienceToLevel": 12})", "experienceToLevel: must be a list"},
        {R"({"diffLevelRewards": [{"coins": 1}, {"coins": 2.5}]})",
         "diffLevelRewards[1].coins: must be a whole number"},
        {R"({"diffLevelRewards": [{"gems": 1}]})", "diffLevelRewards[0].gems: unknown field"},
        {R"({"defHardMode": "Medium"})", "defHardMode: must be one of Easy, Hard"},
        {R"({"defHardMode": 2})", "defHardMode: 2 is not in 0..1"},
        {R"({"defFullName": ""})", "defFullName: must not be empty"},
        {R"({"saveData": 1})", "saveData: must be true or false"},
        {R"({"lifeIncTime": 0})", "lifeIncTime: 0 is not in 1..2147483647"},
        {R"({"defLifesCount": 9})", "defLifesCount: 9 is more than maxLifesCount (5)"},
        {R"({"maxdifflevel": 3})", "maxdifflevel: unknown field"},
    };
    for (auto [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(ProfileSettings::FromJsonText(text, "content/profile_settings.json", error)) << text;
        EXPECT_EQ(error, std::string("content/profile_settings.json: ") + message);
    }
}

TEST(ProfileSettingsTest, UnreadableFileIsNamed) {
    std::string error;
    // The message has to carry the display name, not the path that was opened.
    EXPECT_FALSE(
        ProfileSettings::Load("/nonexistent/profile_settings.json", "content/profile_settings.json", error));
    EXPECT_EQ(error, "content/profile_settings.json: cannot be read");
    // Only the refusal is checked here, not the wording of the syntax error.
    EXPECT_FALSE(ProfileSettings::FromJsonText("{not json", "p.json", error));
}
