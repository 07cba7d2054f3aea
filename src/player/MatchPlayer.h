#pragma once

#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"
#include "platform/WallClock.h"
#include "player/ProfileSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameConstructSet;
class BoostersHolder;

// What the profile needs of the match-3 content: the level list, checked at start, and the
// maker of the booster stock. Whoever loads the content fills it; an empty check passes.
struct PlayerGameSet {
    const GameConstructSet* set = nullptr;
    std::function<bool(int levelIndex)> HasLevel;
    std::function<bool()> HasCatalogue;
    std::function<std::shared_ptr<BoostersHolder>(bool saveData, const std::string& savePrefix)>
        CreateBoostHolder;
};

// The player's profile: wallet (coins, diamonds, parts), lives, experience and the difficulty
// level derived from it, best stars and scores per level, hard mode and the display name. It is
// the one place these values change: every change is clamped, stored and announced, so windows,
// the map and the economy only listen. One instance for the whole run; create it under the
// scene manager's persistent root so it survives scene loads. It loads itself in start().
class MatchPlayer : public Node, public SingleInstance<MatchPlayer> {
  public:
    explicit MatchPlayer(ProfileSettings settings = {}, std::optional<PlayerGameSet> gcSet = PlayerGameSet{});
    ~MatchPlayer() override;

    void awake() override;
    void start() override;
    void onDestroy() override;
    // Runs the start sequence again.
    void Restart();

    // Wallet and counters: each Add adds its (possibly negative) amount through the matching Set,
    // which clamps, stores and notifies.
    void AddCoins(double count);
    void SetCoinsCount(double count);
    void AddDiamonds(int count);
    void SetDiamondsCount(int count);
    void AddParts(int count);
    void SetPartsCount(int count);
    void AddLifes(int count);
    void SetLifesCount(int count);
    void AddExperience(int count);
    void SetExperienceCount(int count);
    void AddExperienceByStars() { AddExperience(GetExperienceByStars()); }
    [[nodiscard]] int GetExperienceByStars() const { return starCount; }
    // The one-time gift for the first social-network login.
    void AddFbCoins();
    void SetHardMode(HardMode mode);
    // An empty name keeps the current one.
    void SetFullName(std::string_view name);

    void SetDefaultCoins() { SetCoinsCount(static_cast<float>(settings.defCoinsCount)); }
    void SetDefaultDiamonds() { SetDiamondsCount(settings.defDiamondsCount); }
    void SetDefaultParts() { SetPartsCount(settings.defPartsCount); }
    void SetDefaultLife() { SetLifesCount(settings.defLifesCount); }
    void SetDefaultExperience() { SetExperienceCount(settings.defExperienceCount); }
    void SetDefaultHardMode() { SetHardMode(settings.defHardMode); }
    void SetDefaultFullName() { SetFullName(settings.defFullName); }
    // Resets everything but the diamonds, and makes the login gift available again.
    void SetDefaultData();

    // Difficulty level and its rewards.
    [[nodiscard]] int GetDifficultLevel(int experienceCount) const;
    void SetDiffLevel(int count);
    // The experience at which the level begins (for progress bars).
    [[nodiscard]] int GetLevelExperience(int dLevel) const;
    [[nodiscard]] int GetCoinsReward() const;
    [[nodiscard]] int GetPartsReward() const;
    [[nodiscard]] int GetDiamondsReward() const;

    // The play of a level, driven by the board.
    void StartLevel() { SetScore(0); }
    void SetScore(int score);
    void AddScore(int score);
    void SetAverageScore(int score);
    void SetStarsCount(int count);
    void PassLevel();
    [[nodiscard]] int GetLevelStars(int level) const;

    // Infinite life: lives stay at the maximum until the stored end instant.
    void StartInfiniteLife(int hours);
    [[nodiscard]] bool HasInfiniteLife() const;
    // Time left, never negative; zero when there is no infinite life.
    [[nodiscard]] WallTime::duration GetInfLifeTimeRest() const;
    void EndInfiniteLife();
    void CleanInfiniteLife();

    [[nodiscard]] double Coins() const { return static_cast<double>(coinsCents) / 100; }
    [[nodiscard]] int Diamonds() const { return diamonds; }
    [[nodiscard]] int Parts() const { return parts; }
    [[nodiscard]] int Life() const { return life; }
    [[nodiscard]] int Experience() const { return experience; }
    [[nodiscard]] int DiffLevel() const { return diffLevel; }
    [[nodiscard]] int TopPassedLevel() const { return topPassedLevel; }
    [[nodiscard]] HardMode Hardmode() const { return hardMode; }
    [[nodiscard]] const std::string& FullName() const { return fullName; }
    [[nodiscard]] int StarCount() const { return starCount; }
    [[nodiscard]] int LevelScore() const { return levelScore; }
    [[nodiscard]] int AverageScore() const { return averageScore; }
    [[nodiscard]] const std::vector<int>& LevelsStars() const { return levelsStars; }
    [[nodiscard]] const std::vector<int>& LevelsScores() const { return levelsScores; }
    [[nodiscard]] const std::shared_ptr<BoostersHolder>& BoostHolder() const { return boostHolder; }

    // Store keys.
    [[nodiscard]] static std::string LevelStarsKey(int level);
    [[nodiscard]] static std::string LevelScoresKey(int level);

    Event<double> ChangeCoinsEvent;
    Event<int> ChangeDiamondsEvent;
    Event<int> ChangePartsEvent;
    Event<int> ChangeLifeEvent;
    Event<int> ChangeExperienceEvent;
    Event<int, int> ChangeDiffLevelEvent; // (old level, new level)
    Event<int> ChangeStarsEvent;
    Event<int, int> ChangeScoreEvent; // (score, average score)
    Event<HardMode> ChangeHardMode;
    Event<std::string> ChangeFullNameEvent;
    Event<> PassLevelEvent;
    Event<> StartInfiniteLifeEvent;
    Event<> EndInfiniteLifeEvent;

    ProfileSettings settings;
    std::optional<PlayerGameSet> gcSet;

    // The level layout being played, an index in the level list; set when a contract starts.
    static inline int CurrentLevel = 0;
    static inline const std::string savePrefix = "tvmatch_";
    // Per-level lists grow up to this many levels; a corrupt stored top level cannot make them huge.
    static constexpr int maxTrackedLevels = 100000;
    // The most coins a balance holds; counted in cents, a sum up to it loses none.
    static constexpr double maxCoins = 1e12;
    // Infinite life is granted for at most a year at a time.
    static constexpr int maxInfiniteLifeHours = 24 * 365;

  private:
    void StartSequence();
    void LoadTopPassedLevel();
    void LoadLevelLists();
    void SetTopPassedLevel(int level);
    [[nodiscard]] int ClampDiffLevelToReward() const;
    [[nodiscard]] const DiffLevelReward* CurrentReward() const;
    // The end of infinite life; never further ahead than the length granted (a clock moved back
    // would stretch it), and an end found too far ahead is stored shortened.
    [[nodiscard]] std::optional<WallTime> InfiniteLifeEnd() const;
    void SetInfiniteLifeEnd(WallTime end) const;
    // Whether a change goes to the store: not while the start sequence loads it, so that a stored
    // value that could not be read stays until the game really changes it.
    [[nodiscard]] bool Writes() const { return settings.saveData && !loading; }
    [[nodiscard]] bool FbGiftGiven() const;
    void SetFbGiftGiven(bool given);

    void SetCoinsCents(std::int64_t cents);

    // Whole cents: no reachable sum of prices loses one (a float loses whole coins above 2^24).
    std::int64_t coinsCents = 0;
    int diamonds = 0;
    int parts = 0;
    int life = 0;
    int experience = 0;
    int diffLevel = 0;
    int topPassedLevel = -1;
    HardMode hardMode = HardMode::Easy;
    std::string fullName;
    int starCount = 0;
    int levelScore = 0;
    int averageScore = 1;
    std::vector<int> levelsStars;
    std::vector<int> levelsScores;
    std::shared_ptr<BoostersHolder> boostHolder;
    // Mirrors of the two stored flags for a profile that does not save.
    bool fbGiftGivenMemory = false;
    mutable std::optional<WallTime> infLifeEndMemory;
    std::optional<int> infLifeHoursMemory;
    bool loading = false;
};
