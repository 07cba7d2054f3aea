#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

enum class HardMode { Easy = 0, Hard = 1 };

[[nodiscard]] const char* HardModeName(HardMode mode);

// The reward paid when the player reaches a difficulty level, indexed by level.
struct DiffLevelReward {
    int coins = 0;
    int parts = 0;
    int diamonds = 0;
};

// The authored tuning of the player profile and its two life timers. The initial values are the
// ones the profile carries when no content overrides them.
struct ProfileSettings {
    int defCoinsCount = 500;
    int defFBCoinsGift = 100;
    int defLifesCount = 5;
    int defDiamondsCount = 1;
    int defPartsCount = 0;
    int defExperienceCount = 0;
    int maxLifesCount = 5;
    int maxStarsCount = 3;
    HardMode defHardMode = HardMode::Easy;
    std::string defFullName = "Good Player";
    // When false nothing is read from or written to the store: every run starts from the defaults.
    bool saveData = true;
    int maxdiffLevel = 10;
    // Experience increments per difficulty level: level L needs the sum of the first L + 1 entries.
    std::vector<int> experienceToLevel;
    std::vector<DiffLevelReward> diffLevelRewards;
    // Seconds one rewarded video takes off a running upgrade.
    int adsMinusTime = 900;
    // Life refill: one life every lifeIncTime seconds while lives are fewer than incIfLessThan.
    int lifeIncTime = 1800;
    int incIfLessThan = 5;
    // The page the rate prompt's good answer opens.
    std::string rateGameAddress;

    // Reads the settings from content text. Absent members keep their initial values; a member
    // of the wrong type or range, or an unknown member, fails with a message naming `fileName`
    // and the member.
    [[nodiscard]] static std::optional<ProfileSettings>
    FromJsonText(std::string_view text, std::string_view fileName, std::string& error);
    // The same for a file, which the messages call `fileName`.
    [[nodiscard]] static std::optional<ProfileSettings> Load(const std::filesystem::path& path,
                                                             std::string_view fileName, std::string& error);
};
