#include "player/ProfileSettings.h"

#include <gtest/gtest.h>
#include <string>

namespace {
std::filesystem::path ShippedFile() {
    return std::filesystem::path(RM_SOURCE_ROOT) / "content/profile_settings.json";
}
} // namespace

TEST(ProfileSettingsTest, ShippedSettingsLoadAndMakeAPlayableLadder) {
    std::string error;
    auto s = ProfileSettings::Load(ShippedFile(), error);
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
    auto s = ProfileSettings::FromJsonText(R"({"defCoinsCount": 70, "defHardMode": "Hard"})", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->defCoinsCount, 70);
    EXPECT_EQ(s->defHardMode, HardMode::Hard);
    EXPECT_EQ(s->defLifesCount, 5);
    EXPECT_EQ(s->defFullName, "Good Player");
    EXPECT_EQ(s->maxdiffLevel, 10);
}

TEST(ProfileSettingsTest, BadContentNamesTheField) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"defCoinsCount": "lots"})", "defCoinsCount"},
        {R"({"maxLifesCount": 0})", "maxLifesCount"},
        {R"({"adsMinusTime": -60})", "adsMinusTime"},
        {R"({"experienceToLevel": [0, 5, -2]})", "experienceToLevel[2]"},
        {R"({"experienceToLevel": 12})", "experienceToLevel"},
        {R"({"diffLevelRewards": [{"coins": 1}, {"coins": 2.5}]})", "diffLevelRewards[1]"},
        {R"({"diffLevelRewards": [{"gems": 1}]})", "diffLevelRewards[0].gems"},
        {R"({"defHardMode": "Medium"})", "defHardMode"},
        {R"({"defFullName": ""})", "defFullName"},
        {R"({"saveData": 1})", "saveData"},
        {R"({"lifeIncTime": 0})", "lifeIncTime"},
        {R"({"defLifesCount": 9})", "defLifesCount"},
        {R"({"maxdifflevel": 3})", "maxdifflevel"},
    };
    for (auto [text, field] : cases) {
        std::string error;
        EXPECT_FALSE(ProfileSettings::FromJsonText(text, error)) << text;
        EXPECT_NE(error.find(field), std::string::npos) << text << " -> " << error;
    }
}

TEST(ProfileSettingsTest, UnreadableFileIsNamed) {
    std::string error;
    EXPECT_FALSE(ProfileSettings::Load("/nonexistent/profile_settings.json", error));
    EXPECT_NE(error.find("/nonexistent/profile_settings.json"), std::string::npos);
    EXPECT_FALSE(ProfileSettings::FromJsonText("{not json", error));
}
