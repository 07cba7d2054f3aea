#include "app/CommandLine.h"
#include "app/GameRunner.h"
#include "economy/Storage.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/TempDir.h"
#include "player/GameStatistic.h"
#include "player/LevelUpEvents.h"
#include "player/MatchPlayer.h"
#include "ui/map/MapScene.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <set>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// One stored value as SQLite holds it.
struct Stored {
    enum Kind { Integer, Real, Text, Null } kind = Null;
    long long integer = 0;
    double real = 0;
    std::string text;
};

// Every key of the save with its value.
std::map<std::string, Stored> ReadSave(const fs::path& file) {
    std::map<std::string, Stored> rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        Stored v;
        switch (sqlite3_column_type(s, 1)) {
        case SQLITE_INTEGER:
            v = {Stored::Integer, sqlite3_column_int64(s, 1), 0, {}};
            break;
        case SQLITE_FLOAT:
            v = {Stored::Real, 0, sqlite3_column_double(s, 1), {}};
            break;
        case SQLITE_TEXT:
            v = {Stored::Text, 0, 0, reinterpret_cast<const char*>(sqlite3_column_text(s, 1))};
            break;
        default:
            break;
        }
        rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = v;
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

void WriteValues(const fs::path& file, const std::map<std::string, Stored>& values) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "UPDATE prefs SET value = ?2 WHERE key = ?1", -1, &s, nullptr);
    for (const auto& [key, v] : values) {
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        switch (v.kind) {
        case Stored::Integer:
            sqlite3_bind_int64(s, 2, v.integer);
            break;
        case Stored::Real:
            sqlite3_bind_double(s, 2, v.real);
            break;
        case Stored::Text:
            sqlite3_bind_text(s, 2, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
            break;
        case Stored::Null:
            sqlite3_bind_null(s, 2);
            break;
        }
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// A bad value made from the good one.
struct Damage {
    const char* name;
    Stored (*make)(const Stored& good);
};

Stored TextOf(std::string text) {
    return {Stored::Text, 0, 0, std::move(text)};
}

const Damage Damages[] = {
    {"WrongType",
     [](const Stored& good) {
         return good.kind == Stored::Text ? Stored{Stored::Integer, 7, 0, {}} : TextOf("x");
     }},
    {"Empty", [](const Stored&) { return TextOf(""); }},
    {"TruncatedJson",
     [](const Stored& good) {
         return TextOf(good.kind == Stored::Text && good.text.size() > 1
                           ? good.text.substr(0, good.text.size() / 2)
                           : R"({"list":[)");
     }},
    {"WrongShape", [](const Stored&) { return TextOf("[1,2,3]"); }},
    {"MissingMembers", [](const Stored&) { return TextOf("{}"); }},
    {"Huge",
     [](const Stored&) {
         return Stored{Stored::Real, 0, std::numeric_limits<double>::infinity(), {}};
     }},
    {"MinusThree",
     [](const Stored&) {
         return Stored{Stored::Integer, -3, 0, {}};
     }},
    {"TenBillion",
     [](const Stored&) {
         return Stored{Stored::Integer, 10'000'000'000, 0, {}};
     }},
    // SQLite keeps a NaN as a null.
    {"NaN",
     [](const Stored&) {
         return Stored{Stored::Null, 0, std::nan(""), {}};
     }},
    {"InvalidUtf8", [](const Stored&) { return TextOf("\xff\xfe{\"list\":\xc3"); }},
    // Given to the records only: ten megabytes in every key would make a save of half a gigabyte.
    {"TenMegabytes", [](const Stored&) { return TextOf("{\"list\":[" + std::string(10 << 20, '[')); }},
};

bool IsRecord(const std::string& key) {
    return key == "storageData.json" || key == "location_1_contracts" || key == "location_1_1.dat" ||
           key == "plant_1_progress" || key == "completedcontracts_stats";
}

// Values a key takes as they are (no fallback, so no line), and keys a start of the game does not
// read.
bool TakenAsIs(const std::string& key, const char* damage) {
    const std::string d = damage;
    // Written for the record; whether a location is open follows from the player's level.
    if (key.starts_with("location_") && key.ends_with("_state")) return true;
    // Read at a level-up and when the settings open.
    if (key == "rate_game" || key == "tvmatch_coinsfb") return true;
    // A location without contracts lists none; a shorter list is a list.
    if (key.ends_with("_contracts") && (d == "Empty" || d == "TruncatedJson")) return true;
    // Utilizing costs: its sum is below 0.
    if (key == "utilizedcoins_stats" && d == "MinusThree") return true;
    // Any text is a name; a text that is no language leaves the system's choice, said at start.
    if (key == "tvmatch_fullname") return d != "Empty";
    // A wallet, a statistic of coins: ten billion is a sum like any other.
    if (d == "TenBillion" && (key == "tvmatch_coins" || key.ends_with("coins_stats"))) return true;
    return false;
}
} // namespace

// Every key a new game saves, damaged in every way: the game starts, and each value it cannot use
// as stored is named in one log line (with the key), never taken silently.
class StoredValuesTest : public ::testing::TestWithParam<Damage> {
  protected:
    void SetUp() override {
        MapScene::ShowLogo = false;
        Log::SetQuiet(true);
        previous = Log::SetSink([this](bool, std::string_view line) { lines.emplace_back(line); });
        ASSERT_EQ(Run(dir / "reference"), 0);
        ASSERT_EQ(Run(dir / "reference", Play), 0);
        reference = ReadSave(dir / "reference" / "sortopolis.db");
        ASSERT_GT(reference.size(), 45u);
    }
    void TearDown() override {
        Log::SetSink(previous);
        Log::SetQuiet(false);
        MapScene::ShowLogo = true;
    }

    int Run(const fs::path& data, const std::function<int(Engine&)>& loop = {}) {
        AppOptions options;
        options.dataDir = data;
        options.headless = true;
        options.frames = 8;
        lines.clear();
        return RunGame(options, loop);
    }

    // A little of everything a player does, through the game's own operations, so that the save
    // holds the keys of a game in play: currencies, lives, storage and its upgrade, statistics.
    static int Play(Engine& engine) {
        engine.Run(10);
        auto& p = *MatchPlayer::Instance();
        p.AddCoins(100);
        p.AddDiamonds(5);
        p.AddParts(3);
        p.AddExperience(2);
        p.AddLifes(-1);
        p.SetFullName("Tester");
        p.SetHardMode(HardMode::Hard);
        p.AddFbCoins();
        LevelUpEvents::AnswerRate();
        auto& storage = *Storage::Instance();
        storage.AddGarbageItems(ObjectsSetData(1000, 40), true);
        storage.StartUpdateLevel();
        auto& stats = *GameStatistic::Instance();
        stats.AddSelledItems(ObjectsSetData(1000, 5), 12);
        stats.AddUtilizedItems(ObjectsSetData(1000, 5), -2);
        stats.AddRecycledItems(ObjectsSetData(2001, 1));
        stats.AddLostItems(ObjectsSetData(1000, 1));
        const Json contract = ParseJson(Prefs().GetString("location_1_1.dat")).value_or(Json::object());
        stats.AddCompletedContract(contract);
        stats.AddRejectedContract(contract);
        stats.AddExpiredContract(contract);
        p.StartInfiniteLife(2);
        return 10 + engine.Run(10);
    }

    // Starts the game on the reference save with those keys damaged; the keys no line named.
    std::set<std::string> Silent(const std::set<std::string>& keys, const std::string& run) {
        const fs::path data = dir / run;
        fs::create_directories(data);
        fs::copy_file(dir / "reference" / "sortopolis.db", data / "sortopolis.db");
        std::map<std::string, Stored> damaged;
        for (const auto& key : keys)
            damaged[key] = GetParam().make(reference.at(key));
        WriteValues(data / "sortopolis.db", damaged);
        EXPECT_EQ(Run(data), 0) << run;
        std::set<std::string> silent;
        for (const auto& key : keys) {
            bool named = false;
            for (const auto& line : lines)
                named = named || line.find(key) != std::string::npos;
            if (!named && !TakenAsIs(key, GetParam().name)) silent.insert(key);
        }
        fs::remove_all(data);
        return silent;
    }

    TempDir dir;
    std::map<std::string, Stored> reference;
    std::vector<std::string> lines;
    Log::Sink previous;
};

TEST_P(StoredValuesTest, EveryKeyNamesItsFallback) {
    std::set<std::string> keys;
    for (const auto& [key, value] : reference)
        if (std::string(GetParam().name) != "TenMegabytes" || IsRecord(key)) keys.insert(key);
    // All at once first; a key left unnamed there may sit behind another one's damage (a record
    // behind its list), so it is damaged alone.
    std::set<std::string> silent;
    for (const auto& key : Silent(keys, "all"))
        for (const auto& left : Silent({key}, "alone"))
            silent.insert(left);
    std::string names;
    for (const auto& key : silent)
        names += " " + key;
    EXPECT_EQ(names, "") << GetParam().name << ": of " << keys.size() << " keys";
}

INSTANTIATE_TEST_SUITE_P(Damages, StoredValuesTest, ::testing::ValuesIn(Damages),
                         [](const auto& info) { return std::string(info.param.name); });
