/*
 * Holds the player's profile and keeps memory, store and listeners in step. The typical setter
 * brings a value into its range, compares it with the current one and, on a difference, saves it
 * and raises its event; the Add methods pass a sum to it. Experience drives the difficulty level,
 * which in turn selects the reward. StartSequence() loads the balances through the same setters,
 * and infinite life overrides the life count until its stored end has passed.
 */
#include "player/MatchPlayer.h"

#include "economy/GlobalTimer.h"
#include "platform/DateTimeText.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/StoredValue.h"
#include "services/AnalyticsManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {
const std::string coinsKey = MatchPlayer::savePrefix + "coins";
const std::string diamondsKey = MatchPlayer::savePrefix + "diamonds";
const std::string partsKey = MatchPlayer::savePrefix + "parts";
const std::string experienceKey = MatchPlayer::savePrefix + "experience";
const std::string lifeKey = MatchPlayer::savePrefix + "life";
const std::string topPassedLevelKey = MatchPlayer::savePrefix + "toppassedlevel";
const std::string hardModeKey = MatchPlayer::savePrefix + "hardmode";
const std::string fullNameKey = MatchPlayer::savePrefix + "fullname";
const std::string coinsFbKey = MatchPlayer::savePrefix + "coinsfb";
const std::string infLifeEndKey = MatchPlayer::savePrefix + "inflifetsend";
// The hours the running infinite life was granted for.
const std::string infLifeHoursKey = MatchPlayer::savePrefix + "inflifehours";

// Counters saturate instead of wrapping when a huge amount is added.
int SatAdd(int a, int b) {
    // Summed in 64 bits, so the addition itself cannot overflow: 2147483000 + 1000 becomes
    // 2147483647.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}
} // namespace

MatchPlayer::MatchPlayer(ProfileSettings s, std::optional<PlayerGameSet> set)
    : Node("MatchPlayer"), settings(std::move(s)), gcSet(std::move(set)) {}

MatchPlayer::~MatchPlayer() = default;

void MatchPlayer::awake() {
    if (!RegisterInstance(this)) Destroy();
}

void MatchPlayer::start() {
    StartSequence();
}

void MatchPlayer::onDestroy() {
    UnregisterInstance();
}

void MatchPlayer::Restart() {
    StartSequence();
}

// Shared by start() and Restart(). The checks come first, so when one fails the profile keeps the
// values it had. The two hooks of the set are optional; an absent one counts as passed.
void MatchPlayer::StartSequence() {
    if (!gcSet) {
        Log::Info("Game construct set not found!!!");
        return;
    }
    if (gcSet->HasLevel && !gcSet->HasLevel(CurrentLevel)) {
        Log::Info("Level construct set not found!!! - " + std::to_string(CurrentLevel));
        return;
    }
    if (gcSet->HasCatalogue && !gcSet->HasCatalogue()) {
        Log::Info("MatcSet not found!!! - " + std::to_string(CurrentLevel));
        return;
    }
    // LoadLevelLists() appends, so without clearing, a restart would put the new entries behind
    // the old ones and shift their level numbers.
    levelsStars.clear();
    levelsScores.clear();

    KeyValueStore& store = Prefs();
    const bool load = settings.saveData;
    // Each value is read with its own default: one that cannot be read (another kind of value)
    // takes the default, and the stored value stays, since loading writes nothing.
    loading = true;
    constexpr int most = std::numeric_limits<int>::max();
    const auto defCoins = static_cast<float>(settings.defCoinsCount);
    // A wallet that is no number counts as empty.
    SetCoinsCount(load ? StoredFloat(coinsKey, defCoins, 0, std::numeric_limits<float>::max(), 0.0f)
                       : defCoins);
    // While an infinite life is running the setter ignores this argument and shows the maximum.
    SetLifesCount(load ? StoredInt(lifeKey, settings.defLifesCount, 0, settings.maxLifesCount)
                       : settings.defLifesCount);
    LoadTopPassedLevel();
    HardMode mode = settings.defHardMode;
    if (load) {
        mode =
            StoredFlag(hardModeKey, settings.defHardMode == HardMode::Hard) ? HardMode::Hard : HardMode::Easy;
    }
    SetHardMode(mode);
    std::string name = load ? store.GetString(fullNameKey, settings.defFullName) : settings.defFullName;
    if (name.empty() && load) Log::Error(fullNameKey + ": an empty name, read as " + settings.defFullName);
    SetFullName(name.empty() ? settings.defFullName : name);
    SetDiamondsCount(load ? StoredInt(diamondsKey, settings.defDiamondsCount, 0, most)
                          : settings.defDiamondsCount);
    SetPartsCount(load ? StoredInt(partsKey, settings.defPartsCount, 0, most) : settings.defPartsCount);
    SetExperienceCount(load ? StoredInt(experienceKey, settings.defExperienceCount, 0, most)
                            : settings.defExperienceCount);
    loading = false;

    // Needs topPassedLevel, which tells how many levels to read.
    if (load) LoadLevelLists();
    SetScore(0);
    if (gcSet->CreateBoostHolder) boostHolder = gcSet->CreateBoostHolder(settings.saveData, savePrefix);
}

// The value -1 means that no level has been passed, which is also the result without saving.
void MatchPlayer::LoadTopPassedLevel() {
    topPassedLevel = -1;
    // The level list adds one to it: a corrupt huge value must not overflow there.
    if (settings.saveData) topPassedLevel = StoredInt(topPassedLevelKey, -1, -1, maxTrackedLevels - 1);
}

void MatchPlayer::LoadLevelLists() {
    // The index in both lists is the level number: a top level of 4 reads levels 0 to 4, and -1
    // reads nothing.
    const int last = std::min(topPassedLevel, maxTrackedLevels - 1);
    for (int i = 0; i <= last; ++i) {
        levelsStars.push_back(StoredInt(LevelStarsKey(i), 0, 0, settings.maxStarsCount));
        levelsScores.push_back(StoredInt(LevelScoresKey(i), 0, 0, std::numeric_limits<int>::max()));
    }
}

// The level number stands before the prefix, unlike the other keys. Changing this order would
// orphan the stars already stored.
std::string MatchPlayer::LevelStarsKey(int level) {
    return std::to_string(level) + savePrefix + "levelstars";
}

std::string MatchPlayer::LevelScoresKey(int level) {
    return std::to_string(level) + savePrefix + "levelscores";
}

namespace {
// The amount in whole cents, within what a balance holds either way.
std::int64_t CentsOf(double coins) {
    // Clamped before the conversion, so the result fits the integer. Whole cents keep sums exact:
    // 0.1 added three times gives 30 cents. Negative amounts pass through, since AddCoins() also
    // takes coins away.
    return std::llround(std::clamp(coins, -MatchPlayer::maxCoins, MatchPlayer::maxCoins) * 100);
}
} // namespace

void MatchPlayer::AddCoins(double count) {
    // NaN or infinity leaves the balance alone here, whereas SetCoinsCount() turns it into 0.
    if (std::isfinite(count)) SetCoinsCents(coinsCents + CentsOf(count));
}

void MatchPlayer::SetCoinsCount(double count) {
    // A corrupt stored value (NaN, infinity) counts as an empty wallet.
    SetCoinsCents(std::isfinite(count) ? CentsOf(count) : 0);
}

void MatchPlayer::SetCoinsCents(std::int64_t cents) {
    // Spending more than there is empties the wallet instead of failing: 5 coins and an added -7
    // give 0. A caller that must refuse such a purchase has to compare the balance first.
    cents = std::clamp<std::int64_t>(cents, 0, CentsOf(maxCoins));
    if (cents == coinsCents) return;
    coinsCents = cents;
    if (Writes()) Prefs().SetFloat(coinsKey, static_cast<float>(Coins()));
    ChangeCoinsEvent.Raise(Coins());
}

void MatchPlayer::AddDiamonds(int count) {
    SetDiamondsCount(SatAdd(diamonds, count));
}

// A negative count becomes 0, and an unchanged count neither writes nor raises the event.
void MatchPlayer::SetDiamondsCount(int count) {
    count = std::max(0, count);
    if (count == diamonds) return;
    diamonds = count;
    if (Writes()) Prefs().SetInt(diamondsKey, diamonds);
    ChangeDiamondsEvent.Raise(diamonds);
}

void MatchPlayer::AddParts(int count) {
    SetPartsCount(SatAdd(parts, count));
}

void MatchPlayer::SetPartsCount(int count) {
    count = std::max(0, count);
    if (count == parts) return;
    parts = count;
    if (Writes()) Prefs().SetInt(partsKey, parts);
    ChangePartsEvent.Raise(parts);
}

void MatchPlayer::AddLifes(int count) {
    SetLifesCount(SatAdd(life, count));
}

void MatchPlayer::SetLifesCount(int count) {
    // No write and no event here: the stored count must survive the infinite life, because
    // EndInfiniteLife() reads it back. Lives added or taken meanwhile have no effect.
    if (HasInfiniteLife()) {
        life = settings.maxLifesCount;
        return;
    }
    count = std::clamp(count, 0, settings.maxLifesCount);
    if (count == life) return;
    life = count;
    if (Writes()) Prefs().SetInt(lifeKey, life);
    ChangeLifeEvent.Raise(life);
}

void MatchPlayer::AddExperience(int count) {
    SetExperienceCount(SatAdd(experience, count));
}

void MatchPlayer::SetExperienceCount(int count) {
    count = std::max(0, count);
    // Experience no longer grows at the top level; decreases still apply.
    if (count > experience && diffLevel >= settings.maxdiffLevel) return;
    if (count != experience) {
        experience = count;
        if (Writes()) Prefs().SetInt(experienceKey, experience);
        ChangeExperienceEvent.Raise(experience);
    }
    // Runs for an unchanged count too, so the level is checked against the table each time the
    // code gets this far.
    SetDiffLevel(GetDifficultLevel(experience));
}

void MatchPlayer::AddFbCoins() {
    if (FbGiftGiven()) return;
    // Marked before the coins are added, so a handler of the coin event that calls AddFbCoins()
    // again gets no second gift.
    SetFbGiftGiven(true);
    AddCoins(static_cast<float>(settings.defFBCoinsGift));
}

// With saving on, the store decides; the flag in memory serves a profile that is not saved.
bool MatchPlayer::FbGiftGiven() const {
    return settings.saveData ? StoredFlag(coinsFbKey, false) : fbGiftGivenMemory;
}

void MatchPlayer::SetFbGiftGiven(bool given) {
    fbGiftGivenMemory = given;
    if (settings.saveData) Prefs().SetInt(coinsFbKey, given ? 1 : 0);
}

void MatchPlayer::SetHardMode(HardMode mode) {
    if (mode != hardMode) {
        hardMode = mode;
        if (Writes()) Prefs().SetInt(hardModeKey, static_cast<int>(hardMode));
        ChangeHardMode.Raise(hardMode);
    }
    Log::Info(std::string("mode :") + HardModeName(hardMode));
}

// An empty name is ignored and the current one stays.
void MatchPlayer::SetFullName(std::string_view name) {
    if (!name.empty() && name != fullName) {
        fullName = std::string(name);
        if (Writes()) Prefs().SetString(fullNameKey, fullName);
        ChangeFullNameEvent.Raise(fullName);
    }
    Log::Info("Full Name :" + fullName);
}

void MatchPlayer::SetDefaultData() {
    SetDefaultCoins();
    SetFbGiftGiven(false);
    SetDefaultLife();
    SetDefaultHardMode();
    SetDefaultFullName();
    SetTopPassedLevel(-1);
    SetDefaultExperience();
    SetDefaultParts();
}

// Sets the level outright and can lower it, unlike PassLevel(), which keeps the highest.
void MatchPlayer::SetTopPassedLevel(int level) {
    topPassedLevel = std::clamp(level, -1, maxTrackedLevels - 1);
    if (settings.saveData) Prefs().SetInt(topPassedLevelKey, topPassedLevel);
}

// The table holds the experience each level needs on top of the one before. With {0, 100, 200} the
// sums are 0, 100 and 300, so 150 first falls below the third sum and gives level 1, while 300 or
// more gives level 2. If the first entry is above 0, a smaller count gives -1, which
// SetDiffLevel() lifts to 0.
int MatchPlayer::GetDifficultLevel(int experienceCount) const {
    const auto& e = settings.experienceToLevel;
    if (e.size() < 2) return 0;
    long long sum = 0;
    for (size_t k = 0; k < e.size(); ++k) {
        sum += e[k];
        if (experienceCount < sum) return static_cast<int>(k) - 1;
    }
    return static_cast<int>(e.size()) - 1;
}

void MatchPlayer::SetDiffLevel(int count) {
    count = std::clamp(count, 0, std::max(0, settings.maxdiffLevel));
    if (count == diffLevel) return;
    const int old = diffLevel;
    // Assigned before the event, because its handlers read the new level and its reward from the
    // profile. A jump over several levels raises one event, such as (1, 3).
    diffLevel = count;
    ChangeDiffLevelEvent.Raise(old, diffLevel);
    // The level derived from the stored experience at start was reported when it was reached.
    if (auto* analytics = AnalyticsManager::Instance(); analytics && !loading)
        analytics->EventLevelUp(diffLevel);
}

// The total experience at which a level begins, the counterpart of GetDifficultLevel(): with {0,
// 100, 200} level 1 gives 100 and level 2 gives 300. A level past the table gives the full sum,
// and a negative one gives 0.
int MatchPlayer::GetLevelExperience(int dLevel) const {
    const auto& e = settings.experienceToLevel;
    if (e.size() < 2 || dLevel < 0) return 0;
    const size_t last = std::min<size_t>(static_cast<size_t>(dLevel), e.size() - 1);
    long long sum = 0;
    for (size_t k = 0; k <= last; ++k)
        sum += e[k];
    return static_cast<int>(std::min<long long>(sum, INT_MAX));
}

// Levels past the table share its last reward: with three entries, level 5 uses index 2. An empty
// table gives 0 as well, which is no valid index, so CurrentReward() tests for that first.
int MatchPlayer::ClampDiffLevelToReward() const {
    const int n = static_cast<int>(settings.diffLevelRewards.size());
    return std::clamp(diffLevel, 0, std::max(0, n - 1));
}

// Points into the settings, so the result must not be kept across a change of the reward table.
const DiffLevelReward* MatchPlayer::CurrentReward() const {
    if (settings.diffLevelRewards.empty()) return nullptr;
    return &settings.diffLevelRewards[static_cast<size_t>(ClampDiffLevelToReward())];
}

int MatchPlayer::GetCoinsReward() const {
    return CurrentReward() ? CurrentReward()->coins : 0;
}

int MatchPlayer::GetPartsReward() const {
    return CurrentReward() ? CurrentReward()->parts : 0;
}

int MatchPlayer::GetDiamondsReward() const {
    return CurrentReward() ? CurrentReward()->diamonds : 0;
}

void MatchPlayer::AddScore(int score) {
    SetScore(SatAdd(levelScore, score));
}

// The score lives in memory until PassLevel() stores it; a negative one becomes 0.
void MatchPlayer::SetScore(int score) {
    score = std::max(0, score);
    if (score != levelScore) {
        levelScore = score;
        ChangeScoreEvent.Raise(levelScore, averageScore);
    }
    Log::Info("score: " + std::to_string(levelScore));
}

void MatchPlayer::SetAverageScore(int score) {
    // At least 1, so a score can be divided by it.
    averageScore = std::max(1, score);
}

void MatchPlayer::SetStarsCount(int count) {
    count = std::clamp(count, 0, settings.maxStarsCount);
    if (count == starCount) return;
    starCount = count;
    ChangeStarsEvent.Raise(starCount);
}

void MatchPlayer::PassLevel() {
    const int level = CurrentLevel;
    // Replaying level 2 after passing level 5 leaves 5 in place.
    topPassedLevel = std::max(topPassedLevel, level);
    if (level >= 0 && level < maxTrackedLevels) {
        const auto index = static_cast<size_t>(level);
        // Grows past the index with zeros, leaving room for the next levels: index 4 in an empty
        // list makes 14 entries. Both lists must reach the index before the writes below.
        for (auto* list : {&levelsScores, &levelsStars})
            if (list->size() < index + 1) list->resize(index + 10, 0);
        levelsScores[index] = std::max(levelsScores[index], levelScore);
        levelsStars[index] = std::max(levelsStars[index], starCount);
        if (settings.saveData) {
            // Compared with the stored value, so a weaker replay does not overwrite a better
            // result.
            if (starCount > Prefs().GetInt(LevelStarsKey(level), 0))
                Prefs().SetInt(LevelStarsKey(level), starCount);
            if (levelScore > Prefs().GetInt(LevelScoresKey(level), 0))
                Prefs().SetInt(LevelScoresKey(level), levelScore);
        }
    }
    if (settings.saveData) Prefs().SetInt(topPassedLevelKey, topPassedLevel);
    // Raised last, so listeners find the results already in the lists and the store.
    PassLevelEvent.Raise();
}

// With saving on this reads the store, not the list, and an unknown level gives 0. The range check
// protects the list in memory.
int MatchPlayer::GetLevelStars(int level) const {
    if (settings.saveData) return StoredInt(LevelStarsKey(level), 0, 0, settings.maxStarsCount);
    if (level < 0 || static_cast<size_t>(level) >= levelsStars.size()) return 0;
    return levelsStars[static_cast<size_t>(level)];
}

// Besides reading the end, this can move it: an end further away than the granted hours means that
// the clock was set back. Two hours granted at 12:00 end at 14:00; with the clock at 10:00 the end
// becomes 12:00. With saving on, a missing key means no infinite life, whatever memory holds.
std::optional<WallTime> MatchPlayer::InfiniteLifeEnd() const {
    std::optional<WallTime> end = infLifeEndMemory;
    std::optional<int> hours = infLifeHoursMemory;
    if (settings.saveData) {
        if (!Prefs().HasKey(infLifeEndKey)) return std::nullopt;
        end = StoredInstant(infLifeEndKey);
        // Saves from before the length was stored have none; their end stands as it is.
        if (Prefs().HasKey(infLifeHoursKey)) hours = StoredInt(infLifeHoursKey, 0, 0, maxInfiniteLifeHours);
    }
    if (!end || !hours) return end;
    const WallTime latest = Clock().Now() + std::chrono::hours(*hours);
    if (*end > latest) {
        Log::Info("End inf life moved from " + FormatDateTime(*end) + " to " + FormatDateTime(latest) +
                  ": the clock went back");
        // Must be stored: the limit is counted from now, so if the old end stayed, the limit would
        // move on with the clock and the two hours would last until 14:00 after all.
        SetInfiniteLifeEnd(latest);
        end = latest;
    }
    return end;
}

// Const because InfiniteLifeEnd() corrects the end from within const queries.
void MatchPlayer::SetInfiniteLifeEnd(WallTime end) const {
    infLifeEndMemory = end;
    if (settings.saveData) Prefs().SetString(infLifeEndKey, FormatDateTime(end));
}

void MatchPlayer::StartInfiniteLife(int hours) {
    hours = std::clamp(hours, 0, maxInfiniteLifeHours);
    // Counted from now, so a new grant replaces the time left of a running one and does not add to
    // it.
    const WallTime end = Clock().Now() + std::chrono::hours(hours);
    // The end is stored first, so the lives count stored from before stays untouched and comes
    // back when infinite life ends.
    infLifeHoursMemory = hours;
    // The new hours must be in place before SetLifesCount() asks for the end: a 5-hour end checked
    // against an old grant of 1 hour would be cut to one hour.
    if (settings.saveData) Prefs().SetInt(infLifeHoursKey, hours);
    SetInfiniteLifeEnd(end);
    SetLifesCount(settings.maxLifesCount);
    Log::Info("End inf life: " + FormatDateTime(end));
    // Raised once the end is set, since InfiniteLifeTimer starts its countdown on this event only
    // if HasInfiniteLife() holds.
    StartInfiniteLifeEvent.Raise();
}

// The end instant itself counts as over.
bool MatchPlayer::HasInfiniteLife() const {
    auto end = InfiniteLifeEnd();
    return end && Clock().Now() < *end;
}

WallTime::duration MatchPlayer::GetInfLifeTimeRest() const {
    auto end = InfiniteLifeEnd();
    if (!end) return WallTime::duration::zero();
    return std::max(WallTime::duration::zero(), *end - Clock().Now());
}

// Call it once the end has passed; before that, SetLifesCount() would pin the lives to the maximum
// again. The stored count from before the grant returns, or the default without saving. The event
// then lets LifeIncTimer resume refilling.
void MatchPlayer::EndInfiniteLife() {
    SetLifesCount(settings.saveData ? Prefs().GetInt(lifeKey, settings.defLifesCount)
                                    : settings.defLifesCount);
    EndInfiniteLifeEvent.Raise();
}

void MatchPlayer::CleanInfiniteLife() {
    // Moving the end to now makes HasInfiniteLife() false, which the restoring of the lives in the
    // next call depends on.
    SetInfiniteLifeEnd(Clock().Now());
    EndInfiniteLife();
}
