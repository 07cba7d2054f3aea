/*
 * Tests the player profile: its defaults, limits, events, level and reward rules, infinite life,
 * and what it reads from and writes to the store. Launch builds a profile from the shared settings
 * and store, so a test prepares those first, and calling it again acts as a restart on the saved
 * values. Setters clamp, save and raise an event when the value really changes. The level is
 * worked out from the experience, and PassLevel files the stars and score of the play under the
 * static CurrentLevel. Time comes from the fixture's clock, which makes exact durations testable.
 */
#include "PlayerFixture.h"
#include "platform/SqliteStore.h"
#include "platform/TempDir.h"
#include "platform/services/AnalyticsService.h"
#include "services/AnalyticsManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <sqlite3.h>

using namespace std::chrono_literals;

namespace {
class MatchPlayerTest : public PlayerFixture {};

// The levels the analytics service is told of, ready at once.
class LevelRecorder : public AnalyticsService {
  public:
    // Answers before returning, so the manager has its service available as soon as its start has
    // run.
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onMainThread) override {
        onMainThread(DependencyStatus::Available);
    }
    void LogEvent(std::string_view) override {}
    // The level arrives through the overload with an integer value. The other two overloads ignore
    // what they get.
    void LogEvent(std::string_view name, std::string_view, std::int64_t value) override {
        if (name == EventLevelUp) levels.push_back(static_cast<int>(value));
    }
    void LogEvent(std::string_view, std::string_view, std::string_view) override {}
    std::vector<int> levels;
};
} // namespace

TEST_F(MatchPlayerTest, NewPlayerStartsFromTheDefaults) {
    auto& p = Launch();
    EXPECT_FLOAT_EQ(p.Coins(), 500);
    EXPECT_EQ(p.Diamonds(), 1);
    EXPECT_EQ(p.Parts(), 0);
    EXPECT_EQ(p.Life(), 5);
    EXPECT_EQ(p.Experience(), 0);
    EXPECT_EQ(p.DiffLevel(), 0);
    // -1 stands for no level passed, because level 0 is a real level.
    EXPECT_EQ(p.TopPassedLevel(), -1);
    EXPECT_EQ(p.Hardmode(), HardMode::Easy);
    EXPECT_EQ(p.FullName(), "Good Player");
    EXPECT_EQ(MatchPlayer::Instance(), &p);
}

TEST_F(MatchPlayerTest, ValuesSurviveARestart) {
    auto& first = Launch();
    // 500 - 99.75 leaves 400.25, which a float holds exactly, so storing it loses nothing.
    first.AddCoins(-99.75f);
    first.AddDiamonds(6);
    first.AddParts(12);
    first.SetLifesCount(2);
    first.AddExperience(35);
    first.SetHardMode(HardMode::Hard);
    first.SetFullName("Recycler");
    // PassLevel takes its level from this static, so it is set before the call.
    MatchPlayer::CurrentLevel = 4;
    first.SetStarsCount(2);
    first.SetScore(900);
    first.PassLevel();

    std::vector<std::pair<int, int>> levelChanges;
    // The listener is added through the callback of Launch, because the event is raised while the
    // profile loads and a listener added afterwards would miss it.
    auto& p = Launch([&](MatchPlayer& mp) {
        mp.ChangeDiffLevelEvent.AddListener([&](int from, int to) { levelChanges.emplace_back(from, to); });
    });
    EXPECT_FLOAT_EQ(p.Coins(), 400.25f);
    EXPECT_EQ(p.Diamonds(), 7);
    EXPECT_EQ(p.Parts(), 12);
    EXPECT_EQ(p.Life(), 2);
    EXPECT_EQ(p.Experience(), 35);
    EXPECT_EQ(p.DiffLevel(), 2);
    EXPECT_EQ(p.Hardmode(), HardMode::Hard);
    EXPECT_EQ(p.FullName(), "Recycler");
    EXPECT_EQ(p.TopPassedLevel(), 4);
    EXPECT_EQ(p.GetLevelStars(4), 2);
    // One entry for each level from 0 to the top passed level 4. The score of the current play is
    // not part of the save and starts at 0.
    ASSERT_EQ(p.LevelsScores().size(), 5u);
    EXPECT_EQ(p.LevelsScores()[4], 900);
    EXPECT_EQ(p.LevelsStars()[4], 2);
    EXPECT_EQ(p.LevelScore(), 0);
    // The level is derived, never stored: loading raises its change again.
    EXPECT_EQ(levelChanges, (std::vector<std::pair<int, int>>{{0, 2}}));
}

TEST_F(MatchPlayerTest, CountersClampAtZeroAndNotifyOnlyOnChange) {
    auto& p = Launch();
    int coinsEvents = 0, diamondsEvents = 0, partsEvents = 0, lifeEvents = 0, expEvents = 0;
    float lastCoins = -1;
    auto c1 = p.ChangeCoinsEvent.Subscribe([&](float c) {
        ++coinsEvents;
        lastCoins = c;
    });
    auto c2 = p.ChangeDiamondsEvent.Subscribe([&](int) { ++diamondsEvents; });
    auto c3 = p.ChangePartsEvent.Subscribe([&](int) { ++partsEvents; });
    auto c4 = p.ChangeLifeEvent.Subscribe([&](int) { ++lifeEvents; });
    auto c5 = p.ChangeExperienceEvent.Subscribe([&](int) { ++expEvents; });

    p.SetCoinsCount(-10);
    // The balance is already 0 after the negative set, so this changes nothing and raises no
    // second event.
    p.AddCoins(-5);
    EXPECT_FLOAT_EQ(p.Coins(), 0);
    EXPECT_EQ(coinsEvents, 1);
    EXPECT_FLOAT_EQ(lastCoins, 0);
    EXPECT_FLOAT_EQ(store.GetFloat("tvmatch_coins", -1), 0);

    p.AddDiamonds(-3);
    p.AddDiamonds(-3);
    EXPECT_EQ(p.Diamonds(), 0);
    EXPECT_EQ(diamondsEvents, 1);
    // A new profile has no parts, so the clamp leaves the count as it was and no event follows.
    p.AddParts(-1);
    EXPECT_EQ(p.Parts(), 0);
    EXPECT_EQ(partsEvents, 0);
    p.AddLifes(-9);
    p.AddLifes(-1);
    EXPECT_EQ(p.Life(), 0);
    EXPECT_EQ(lifeEvents, 1);
    p.AddLifes(20);
    EXPECT_EQ(p.Life(), 5) << "lives stop at the maximum";
    p.AddExperience(-4);
    EXPECT_EQ(p.Experience(), 0);
    EXPECT_EQ(expEvents, 0);

    // Starts from 0, so the first call reaches the largest int exactly and the second would
    // overflow a plain addition.
    p.AddDiamonds(std::numeric_limits<int>::max());
    p.AddDiamonds(10);
    EXPECT_EQ(p.Diamonds(), std::numeric_limits<int>::max()) << "a huge amount saturates, never wraps";
}

TEST_F(MatchPlayerTest, CoinsAreCountedToTheCentAtAnyReachableBalanceAndStoredClamped) {
    struct Case {
        const char* name;
        double start;
        std::vector<double> added;
        double balance;
    };
    // Floats between 2^24 and 2^25 lie 2 apart, so a float balance of 20,000,000 would lose each
    // added single coin. The balance is a double for that reason, and sums are rounded to the
    // cent: ten times 0.1 gives 0.9999999999999999 in plain doubles, where exactly 1 is expected.
    const Case cases[] = {
        {"three coins on twenty million", 20'000'000, {1, 1, 1}, 20'000'003},
        {"three contracts on twenty million", 20'000'000.5, {100, 100, 100}, 20'000'300.5},
        {"a tenth ten times", 0, {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}, 1},
        {"block prices on a big balance", 30'000'000.25, {4.5, 4.5, -2.25}, 30'000'007},
        {"a refusal of more than the balance", 12.25, {-13}, 0},
        {"past the most a balance holds", MatchPlayer::maxCoins - 1, {5, 5}, MatchPlayer::maxCoins},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& p = Launch();
        // The profile just launched has loaded the balance of the previous case, so the start is
        // set explicitly.
        p.SetCoinsCount(c.start);
        for (double a : c.added)
            p.AddCoins(a);
        EXPECT_EQ(p.Coins(), c.balance);
        // The store holds the nearest float.
        EXPECT_EQ(store.GetFloat("tvmatch_coins", -1), static_cast<float>(c.balance));
    }
    store.SetFloat("tvmatch_coins", 1e30f);
    EXPECT_EQ(Launch().Coins(), MatchPlayer::maxCoins) << "a stored value beyond the most is clamped";
}

TEST_F(MatchPlayerTest, CorruptStoredValuesLoadClamped) {
    // Comparisons with NaN are false, so a plain clamp to a range can let it through. It has to
    // load as 0.
    store.SetFloat("tvmatch_coins", std::numeric_limits<float>::quiet_NaN());
    store.SetInt("tvmatch_diamonds", -40);
    store.SetInt("tvmatch_life", 99);
    store.SetInt("tvmatch_hardmode", 7);
    store.SetString("tvmatch_fullname", "");
    // The top level decides the size of the star and score lists and the next level is one above
    // it, so the largest int would mean a huge list and an overflow.
    store.SetInt("tvmatch_toppassedlevel", std::numeric_limits<int>::max());
    auto& p = Launch();
    EXPECT_FLOAT_EQ(p.Coins(), 0);
    EXPECT_EQ(p.Diamonds(), 0);
    EXPECT_EQ(p.Life(), 5);
    EXPECT_EQ(p.Hardmode(), HardMode::Easy);
    EXPECT_EQ(p.FullName(), "Good Player");
    EXPECT_LE(p.LevelsStars().size(), static_cast<size_t>(MatchPlayer::maxTrackedLevels));
    EXPECT_EQ(p.TopPassedLevel(), MatchPlayer::maxTrackedLevels - 1) << "the next level must not overflow";
}

// Values of another kind, as a tool or an older version may have stored them in the real file.
TEST_F(MatchPlayerTest, StoredValuesOfAnotherKindConvertWhenExactAndAreKeptOtherwise) {
    TempDir dir;
    // Opening the store once creates the file with its prefs table, and the scope closes it again
    // before SQLite is used on it directly.
    const auto file = dir / "save.db";
    { SqliteStore::Open(file).store->Checkpoint(); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // A whole number where a float belongs and 35.0 where an int belongs convert without loss. The
    // text and 1e300 have no exact int value, so those two keys fall back to their defaults, 0
    // parts and 1 diamond.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES('tvmatch_coins', 500), ('tvmatch_parts', '936'),"
                           "('tvmatch_diamonds', 1e300), ('tvmatch_experience', 35.0), ('tvmatch_life', 2)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        auto store = SqliteStore::Open(file).store;
        ASSERT_TRUE(store);
        SetPrefs(store.get());
        lines.clear();
        auto& p = Launch();
        EXPECT_FLOAT_EQ(p.Coins(), 500);
        EXPECT_EQ(p.Experience(), 35);
        EXPECT_EQ(p.Life(), 2);
        EXPECT_EQ(p.Parts(), 0) << "a text is no count: the default";
        EXPECT_EQ(p.Diamonds(), 1);
        // Counts the log lines that name both the key and the value. One line is expected for each
        // rejected value.
        auto named = [&](const char* key, const char* value) {
            return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
                return l.find(key) != std::string::npos && l.find(value) != std::string::npos;
            });
        };
        EXPECT_EQ(named("tvmatch_parts", "\"936\""), 1);
        EXPECT_EQ(named("tvmatch_diamonds", "1e+300"), 1);
        // The profile goes first, then the prefs are pointed back at the fixture's store, because
        // the local store is closed at the end of this scope and must not stay in use.
        p.Destroy();
        player.reset();
        SetPrefs(&this->store);
    }
    auto store = SqliteStore::Open(file).store;
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("tvmatch_parts"), "936") << "loading writes nothing over it";
    SetPrefs(store.get());
    auto& p = Launch();
    // Adds to the default 0 and not to the text, so 24 is written and takes the place of "936".
    p.AddParts(24);
    EXPECT_EQ(store->GetInt("tvmatch_parts"), 24) << "until the game really changes the count";
    p.Destroy();
    player.reset();
    SetPrefs(&this->store);
}

TEST_F(MatchPlayerTest, NameAndModeNotifyOnlyOnChange) {
    auto& p = Launch();
    std::vector<std::string> names;
    int modeEvents = 0;
    auto c1 = p.ChangeFullNameEvent.Subscribe([&](const std::string& n) { names.push_back(n); });
    auto c2 = p.ChangeHardMode.Subscribe([&](HardMode) { ++modeEvents; });
    // The key is removed first, so that HasKey below shows whether the call wrote anything.
    store.DeleteKey("tvmatch_fullname");
    p.SetFullName("");
    EXPECT_EQ(p.FullName(), "Good Player");
    EXPECT_FALSE(store.HasKey("tvmatch_fullname"));
    p.SetFullName("Good Player");
    p.SetFullName("Sorter");
    EXPECT_EQ(names, std::vector<std::string>{"Sorter"});
    EXPECT_EQ(store.GetString("tvmatch_fullname"), "Sorter");
    EXPECT_TRUE(Logged("Full Name :Sorter"));

    // Setting the current mode again still logs it but raises no event.
    p.SetHardMode(HardMode::Easy);
    EXPECT_EQ(modeEvents, 0);
    EXPECT_TRUE(Logged("mode :Easy"));
    p.SetHardMode(HardMode::Hard);
    EXPECT_EQ(modeEvents, 1);
    EXPECT_EQ(store.GetInt("tvmatch_hardmode"), 1);
}

TEST_F(MatchPlayerTest, DifficultyLevelFromExperience) {
    struct Case {
        std::vector<int> table;
        int experience;
        int level;
    };
    // Table entries are the experience needed from one level to the next, so they are summed: 0,
    // 10, 20, 30 gives thresholds 0, 10, 30 and 60. The level is the index of the last threshold
    // reached, so 29 is level 1 and 30 is level 2. An empty table gives 0, and experience below
    // the first entry gives -1.
    const Case cases[] = {
        {{0, 10, 20, 30}, 0, 0},  {{0, 10, 20, 30}, 9, 0},    {{0, 10, 20, 30}, 10, 1},
        {{0, 10, 20, 30}, 29, 1}, {{0, 10, 20, 30}, 30, 2},   {{0, 10, 20, 30}, 59, 2},
        {{0, 10, 20, 30}, 60, 3}, {{0, 10, 20, 30}, 5000, 3}, {{}, 100, 0},
        {{50}, 100, 0},           {{5, 10}, 2, -1},           {{5, 10}, 5, 0},
    };
    for (const auto& c : cases) {
        settings.experienceToLevel = c.table;
        auto& p = Launch();
        EXPECT_EQ(p.GetDifficultLevel(c.experience), c.level)
            << "table of " << c.table.size() << ", experience " << c.experience;
    }
}

TEST_F(MatchPlayerTest, LevelExperienceIsTheLevelsThreshold) {
    auto& p = Launch();
    // The inverse of the level search: level 2 needs 10 + 20 = 30. Levels below 0 give 0, and
    // levels past the end give the last threshold, 60.
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {1, 10}, {2, 30}, {3, 60}, {7, 60}};
    for (auto [level, threshold] : cases)
        EXPECT_EQ(p.GetLevelExperience(level), threshold) << level;
    settings.experienceToLevel = {40};
    // Level 0 needs nothing, even when the first entry of the table is not 0.
    EXPECT_EQ(Launch().GetLevelExperience(0), 0);
}

TEST_F(MatchPlayerTest, ExperienceRaisesTheLevelAndReportsIt) {
    LevelRecorder service;
    auto analytics = Node::Create<AnalyticsManager>(nullptr, &service);
    analytics->RunStartIfNeeded();
    std::vector<int>& sent = service.levels;
    auto& p = Launch();
    std::vector<std::pair<int, int>> changes;
    auto c = p.ChangeDiffLevelEvent.Subscribe([&](int from, int to) { changes.emplace_back(from, to); });
    p.AddExperience(9);
    EXPECT_TRUE(changes.empty());
    p.AddExperience(1);
    // 10 + 25 = 35 passes the threshold of 30 but not that of 60, so the level rises by one, from
    // 1 to 2.
    p.AddExperience(25);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
    EXPECT_EQ(sent, (std::vector<int>{1, 2}));
    // The first entry above the experience yields -1, which stays level 0.
    settings.experienceToLevel = {5, 10};
    store.SetInt("tvmatch_experience", 2);
    EXPECT_EQ(Launch().DiffLevel(), 0);
    EXPECT_EQ(sent.size(), 2u);
    // A level read back from the stored experience is no new level reached.
    settings.experienceToLevel = {0, 10, 20, 30};
    store.SetInt("tvmatch_experience", 35);
    // Loading raises the level event, as ValuesSurviveARestart shows, so the report to analytics
    // must not simply follow that event.
    EXPECT_EQ(Launch().DiffLevel(), 2);
    EXPECT_EQ(sent.size(), 2u);
    // The manager was given the address of the local service, so it is destroyed while the service
    // still exists.
    analytics->Destroy();
}

TEST_F(MatchPlayerTest, ExperienceStopsGrowingAtTheTopLevel) {
    auto& p = Launch();
    // A gain that begins below the top level counts in full: the total is 70, not cut to the
    // threshold of 60. Once the top is reached, further gains are dropped.
    p.AddExperience(70);
    ASSERT_EQ(p.DiffLevel(), 3);
    int events = 0;
    auto c = p.ChangeExperienceEvent.Subscribe([&](int) { ++events; });
    p.AddExperience(5);
    EXPECT_EQ(p.Experience(), 70);
    EXPECT_EQ(events, 0);
    p.AddExperience(-5);
    EXPECT_EQ(p.Experience(), 65);
    EXPECT_EQ(events, 1);
    // 65 - 10 = 55 is below the threshold of 60, so the level falls back to 2.
    p.AddExperience(-10);
    EXPECT_EQ(p.DiffLevel(), 2) << "decreases still lower the level";
}

TEST_F(MatchPlayerTest, StarsOfAWonPlayBecomeExperience) {
    auto& p = Launch();
    // Stars are limited to 3, so the two plays add 3 + 2 = 5 experience.
    p.SetStarsCount(7);
    EXPECT_EQ(p.StarCount(), 3);
    p.AddExperienceByStars();
    p.SetStarsCount(2);
    p.AddExperienceByStars();
    EXPECT_EQ(p.Experience(), 5);
}

TEST_F(MatchPlayerTest, RewardsFollowTheLevelAndStopAtTheLastRow) {
    settings.diffLevelRewards = {{0, 0, 0}, {100, 5, 1}, {200, 8, 2}};
    auto& p = Launch();
    p.AddExperience(10);
    EXPECT_EQ(p.GetCoinsReward(), 100);
    EXPECT_EQ(p.GetPartsReward(), 5);
    EXPECT_EQ(p.GetDiamondsReward(), 1);
    // The list ends at row 2, so level 3 takes that last row.
    p.AddExperience(50); // level 3, beyond the list
    EXPECT_EQ(p.GetCoinsReward(), 200);
    EXPECT_EQ(p.GetDiamondsReward(), 2);
    settings.diffLevelRewards.clear();
    auto& empty = Launch();
    // The getters must cope with an empty list, which has no last row to fall back on. Each then
    // gives 0.
    EXPECT_EQ(empty.GetCoinsReward() + empty.GetPartsReward() + empty.GetDiamondsReward(), 0);
}

TEST_F(MatchPlayerTest, LoginGiftIsGivenOnceUntilTheProfileIsReset) {
    auto& p = Launch();
    p.AddFbCoins();
    p.AddFbCoins();
    EXPECT_FLOAT_EQ(p.Coins(), 600);
    EXPECT_EQ(store.GetInt("tvmatch_coinsfb"), 1);
    EXPECT_FLOAT_EQ(Launch().Coins(), 600);
    // From here on the test goes through player, because Launch has replaced the profile that p
    // names.
    player->AddFbCoins();
    EXPECT_FLOAT_EQ(player->Coins(), 600) << "the gift is remembered across a restart";

    player->AddDiamonds(4);
    player->AddExperience(15);
    // The reset also clears the gift flag, so the 100 coins can be given once more on top of the
    // 500.
    player->SetDefaultData();
    EXPECT_EQ(store.GetInt("tvmatch_coinsfb", -1), 0);
    EXPECT_FLOAT_EQ(player->Coins(), 500);
    EXPECT_EQ(player->Diamonds(), 5) << "diamonds survive the reset";
    EXPECT_EQ(player->Experience(), 0);
    EXPECT_EQ(player->TopPassedLevel(), -1);
    player->AddFbCoins();
    EXPECT_FLOAT_EQ(player->Coins(), 600);
}

TEST_F(MatchPlayerTest, PassLevelKeepsTheBestStarsAndScores) {
    auto& p = Launch();
    int passes = 0;
    auto c = p.PassLevelEvent.Subscribe([&] { ++passes; });
    MatchPlayer::CurrentLevel = 2;
    p.SetStarsCount(3);
    p.SetScore(500);
    p.PassLevel();
    ASSERT_EQ(p.LevelsStars().size(), 12u); // 2 - 0 + 10 zeros appended
    // The second play is worse in stars and better in score. The two are kept apart, so the level
    // ends with 3 stars from the first play and 800 points from the second.
    p.SetStarsCount(1);
    p.SetScore(800);
    p.PassLevel();
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(p.LevelsStars()[2], 3);
    EXPECT_EQ(p.LevelsScores()[2], 800);
    EXPECT_EQ(store.GetInt(MatchPlayer::LevelStarsKey(2)), 3);
    // The level index stands before the prefix in these keys, unlike in the keys that hold one
    // value for the whole profile.
    EXPECT_EQ(store.GetInt("2tvmatch_levelscores"), 800);
    EXPECT_EQ(store.GetInt("tvmatch_toppassedlevel"), 2);

    MatchPlayer::CurrentLevel = 0;
    p.PassLevel();
    EXPECT_EQ(p.TopPassedLevel(), 2) << "the top passed level never goes down";
}

TEST_F(MatchPlayerTest, PassingALevelFarBeyondTheListGrowsIt) {
    for (int i = 0; i < 3; ++i)
        store.SetInt(MatchPlayer::LevelStarsKey(i), 1);
    store.SetInt("tvmatch_toppassedlevel", 2);
    auto& p = Launch();
    ASSERT_EQ(p.LevelsStars().size(), 3u);
    MatchPlayer::CurrentLevel = 12;
    p.SetStarsCount(2);
    p.PassLevel();
    // Growing appends the distance to the level plus 10 zeros: 12 - 3 + 10 = 19 new entries on top
    // of 3 make 22. The entries loaded before keep their values.
    EXPECT_EQ(p.LevelsStars().size(), 22u);
    EXPECT_EQ(p.LevelsStars()[12], 2);
    EXPECT_EQ(p.LevelsStars()[0], 1);
}

TEST_F(MatchPlayerTest, ScoreClampsAndReportsTheReferenceScore) {
    auto& p = Launch();
    std::vector<std::pair<int, int>> scores;
    auto c = p.ChangeScoreEvent.Subscribe([&](int s, int avg) { scores.emplace_back(s, avg); });
    // The reference score is held at 1 or more.
    p.SetAverageScore(0);
    EXPECT_EQ(p.AverageScore(), 1);
    p.SetAverageScore(600);
    p.AddScore(40);
    p.AddScore(-100);
    // The score is already 0 after the clamp, so starting the level changes nothing and no third
    // event is expected.
    p.StartLevel();
    EXPECT_EQ(scores, (std::vector<std::pair<int, int>>{{40, 600}, {0, 600}}));
    EXPECT_TRUE(Logged("score: 40"));
}

TEST_F(MatchPlayerTest, InfiniteLifeHoldsLivesAndGivesBackTheCountFromBefore) {
    auto& p = Launch();
    p.SetLifesCount(2);
    int starts = 0, ends = 0;
    auto c1 = p.StartInfiniteLifeEvent.Subscribe([&] { ++starts; });
    auto c2 = p.EndInfiniteLifeEvent.Subscribe([&] { ++ends; });
    p.StartInfiniteLife(3);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(p.HasInfiniteLife());
    EXPECT_EQ(p.Life(), 5);
    EXPECT_EQ(p.GetInfLifeTimeRest(), std::chrono::system_clock::duration(3h));
    // While infinite life lasts, Life reads the maximum whatever is added or taken. The stored 2
    // stays untouched, and that is the count given back later.
    p.AddLifes(-1);
    EXPECT_EQ(p.Life(), 5);
    EXPECT_EQ(store.GetInt("tvmatch_life"), 2) << "nothing is written while infinite life lasts";
    EXPECT_EQ(Launch().Life(), 5) << "a restart meanwhile still has infinite life";

    clock.Advance(3h);
    EXPECT_FALSE(player->HasInfiniteLife());
    EXPECT_EQ(player->GetInfLifeTimeRest(), std::chrono::system_clock::duration::zero());
    // When the time is up HasInfiniteLife turns false by itself, but the old count comes back
    // through this call, so something that watches the time has to make it.
    player->EndInfiniteLife();
    EXPECT_EQ(player->Life(), 2);
}

TEST_F(MatchPlayerTest, AClockMovedBackNeverLengthensInfiniteLife) {
    for (const auto back : {std::chrono::hours(24), std::chrono::hours(24 * 30)}) {
        SCOPED_TRACE(back.count());
        auto& p = Launch();
        p.StartInfiniteLife(12);
        clock.Advance(-back);
        // The end now lies back + 12 hours ahead, 36 hours in the first round, yet the rest is
        // capped at the 12 hours that were granted.
        EXPECT_EQ(p.GetInfLifeTimeRest(), std::chrono::system_clock::duration(12h));
        clock.Advance(6h);
        // 6 hours remain after the restart only if the reading above also drew the saved end
        // nearer. With the old end the rest would be capped at 12 again.
        EXPECT_EQ(Launch().GetInfLifeTimeRest(), std::chrono::system_clock::duration(6h))
            << "also after a restart";
        clock.Advance(6h);
        EXPECT_FALSE(player->HasInfiniteLife());
        // The steps add up to zero, -back + 6 + 6 + (back - 12), so the next round begins at the
        // same time of the clock.
        clock.Advance(back - 12h);
    }
}

TEST_F(MatchPlayerTest, CleanInfiniteLifeEndsItNow) {
    auto& p = Launch();
    p.SetLifesCount(1);
    p.StartInfiniteLife(24);
    int ends = 0;
    auto c = p.EndInfiniteLifeEvent.Subscribe([&] { ++ends; });
    // Ends it with the full 24 hours left, and gives back the count of 1 and raises the end event
    // just as a normal end does.
    p.CleanInfiniteLife();
    EXPECT_FALSE(p.HasInfiniteLife());
    EXPECT_EQ(p.Life(), 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(MatchPlayerTest, UnreadableInfiniteLifeEndMeansNoInfiniteLife) {
    store.SetString("tvmatch_inflifetsend", "tomorrow");
    auto& p = Launch();
    EXPECT_FALSE(p.HasInfiniteLife());
    EXPECT_TRUE(Logged("tvmatch_inflifetsend: tomorrow--> Bad Format"));
}

TEST_F(MatchPlayerTest, WithoutSavingNothingIsReadOrWritten) {
    store.SetFloat("tvmatch_coins", 42);
    settings.saveData = false;
    auto& p = Launch();
    EXPECT_FLOAT_EQ(p.Coins(), 500);
    // An unchanged number of keys after the calls below shows that none of them added one.
    const size_t keys = store.Size();
    p.AddCoins(10);
    p.AddExperience(3);
    p.SetFullName("Nobody");
    p.AddFbCoins();
    // The gift is remembered in the profile too, so without a store the second call still gives
    // nothing: 500 + 10 + 100 = 610.
    p.AddFbCoins();
    MatchPlayer::CurrentLevel = 1;
    p.SetStarsCount(2);
    p.PassLevel();
    p.StartInfiniteLife(1);
    EXPECT_TRUE(p.HasInfiniteLife());
    EXPECT_EQ(store.Size(), keys);
    EXPECT_FLOAT_EQ(p.Coins(), 610);
    EXPECT_EQ(p.GetLevelStars(1), 2);
}

TEST_F(MatchPlayerTest, MissingContentLeavesTheInitialValues) {
    struct Case {
        const char* name;
        std::optional<PlayerGameSet> set;
        const char* line;
    };
    PlayerGameSet noLevel;
    noLevel.HasLevel = [](int index) { return index < 3; };
    PlayerGameSet noCatalogue;
    noCatalogue.HasCatalogue = [] { return false; };
    const Case cases[] = {
        {"no set", std::nullopt, "Game construct set not found!!!"},
        {"no layout", noLevel, "Level construct set not found!!! - 5"},
        {"no catalogue", noCatalogue, "MatcSet not found!!! - 5"},
    };
    // Index 5 fails the HasLevel check of the second case, and it is the number the log lines end
    // with.
    MatchPlayer::CurrentLevel = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        // Only one profile can be alive, so the one from the previous case goes before the next is
        // made.
        if (player) player->Destroy();
        player = Node::Create<MatchPlayer>(nullptr, settings, c.set);
        player->RunStartIfNeeded();
        EXPECT_TRUE(Logged(c.line));
        // Loading stops at the missing content before even the defaults are set, so coins and
        // lives are 0 and not 500 and 5.
        EXPECT_FLOAT_EQ(player->Coins(), 0);
        EXPECT_EQ(player->Life(), 0);
    }
}

TEST_F(MatchPlayerTest, BoosterStockIsMadeWithTheProfilesPrefix) {
    std::string prefix;
    bool save = false;
    PlayerGameSet set;
    set.CreateBoostHolder = [&](bool saveData, const std::string& savePrefix) {
        save = saveData;
        prefix = savePrefix;
        // A null holder is enough here, as the test looks at the arguments alone.
        return std::shared_ptr<BoostersHolder>();
    };
    player = Node::Create<MatchPlayer>(nullptr, settings, set);
    player->RunStartIfNeeded();
    EXPECT_TRUE(save);
    EXPECT_EQ(prefix, "tvmatch_");
}

TEST_F(MatchPlayerTest, SecondProfileDestroysItself) {
    auto& p = Launch();
    auto second = Node::Create<MatchPlayer>(nullptr, settings);
    // Still readable, because the local pointer keeps the destroyed object in memory. The first
    // profile stays the instance until it is destroyed itself.
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_EQ(MatchPlayer::Instance(), &p);
    p.Destroy();
    EXPECT_EQ(MatchPlayer::Instance(), nullptr);
}
