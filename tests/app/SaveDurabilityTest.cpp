#include "ParseArgs.h"
#include "app/CommandLine.h"
#include "app/ContractSim.h"
#include "app/GameRunner.h"
#include "platform/KeyValueStore.h"
#include "platform/SqliteStore.h"
#include "platform/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {
struct Opened {
    int syncLevel = -2; // -2: the run never reached its loop
    bool durable = false;
    bool logged = false; // a log file beside the save
};

// Runs the game headless with these options and reads how its store was opened.
Opened OpenedStore(AppOptions options) {
    options.headless = true;
    Opened seen;
    const int code = RunGame(options, [&seen](Engine&) {
        if (auto* store = dynamic_cast<SqliteStore*>(&Prefs())) {
            seen.syncLevel = store->SyncLevel();
            seen.durable = store->Durable();
            seen.logged = std::filesystem::exists(store->Path().parent_path() / "sortopolis.log");
        }
        return 0;
    });
    EXPECT_EQ(code, 0);
    return seen;
}

bool HasBackup(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_directory(folder, ec) && !std::filesystem::is_empty(folder, ec);
}
} // namespace

// Only a simulated profile in a scratch folder, which goes with the run, saves without syncs and
// writes no log; a player's save, a given data folder (the simulator's too) and a replay keep
// syncing at checkpoints, keep their backups and their log.
TEST(SaveDurability, OnlyTheSimulatorsScratchProfileSavesWithoutSyncs) {
    TempDir dir;
    struct Case {
        const char* what;
        bool throwaway;
        bool givenFolder;
        int syncLevel;
    };
    const Case cases[] = {
        {"a player's save", false, true, 1},
        {"the simulator's profile in a given folder", true, true, 1},
        {"a replay in a scratch folder", false, false, 1},
        {"the simulator's profile in a scratch folder", true, false, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto folder = dir.path / std::to_string(n++);
        AppOptions options;
        if (c.givenFolder) {
            const auto parsed = Parse({"--headless", "--data-dir", folder.string()});
            ASSERT_TRUE(parsed.options);
            options = *parsed.options;
        }
        options.throwaway = c.throwaway;
        const Opened seen = OpenedStore(options);
        EXPECT_EQ(seen.syncLevel, c.syncLevel);
        EXPECT_EQ(seen.durable, c.syncLevel != 0);
        EXPECT_EQ(seen.logged, c.syncLevel != 0);
        // Closing a durable save leaves its backup beside it.
        if (c.givenFolder) {
            EXPECT_TRUE(HasBackup(folder / "backups"));
        }
    }
}

// The simulator asked to play in a folder keeps it as durable as a player's save.
TEST(SaveDurability, TheSimulatorInAGivenFolderKeepsTheBackups) {
    TempDir dir;
    SimOptions options;
    options.contracts = 0;
    options.dataDir = dir.path;
    const auto report = RunContractSim(options, nullptr);
    EXPECT_EQ(report.status, 0);
    EXPECT_TRUE(HasBackup(dir.path / "backups"));
}
