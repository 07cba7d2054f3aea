#include "ScratchStore.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {
// One frame's commit: 20 keys with 2 KB string values changed since the last flush. The log is
// folded back outside the timing every 200 frames, as quiet moments of the game would do.
void BM_FlushTwentyDirtyKeys(benchmark::State& state) {
    ScratchDir dir;
    auto opened = OpenQuiet(dir, state);
    if (!opened) return;
    auto& store = *opened;
    std::vector<std::string> keys;
    for (int i = 0; i < 20; ++i)
        keys.push_back("contract_" + std::to_string(i) + ".dat");
    std::string value(2048, 'a');
    std::int64_t frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        value[frame % value.size()] = static_cast<char>('a' + frame % 26);
        for (auto& k : keys)
            store.SetString(k, value);
        if (++frame % 200 == 0) store.Checkpoint();
        state.ResumeTiming();
        store.Flush();
    }
    state.SetItemsProcessed(state.iterations() * 20);
    state.SetBytesProcessed(state.iterations() * 20 * 2048);
}
BENCHMARK(BM_FlushTwentyDirtyKeys)->Unit(benchmark::kMicrosecond);

// A quiet-moment checkpoint after 30 frames of such writes. Every frame of every iteration writes
// new values (an unchanged value is not written at all), and the log the checkpoint folds back is
// measured before it runs: with less than 1 MB of it the benchmark fails.
void BM_CheckpointAfterThirtyFrames(benchmark::State& state) {
    ScratchDir dir;
    auto opened = OpenQuiet(dir, state);
    if (!opened) return;
    auto& store = *opened;
    const auto log = dir.path / "prefs.db-wal";
    std::string value(2048, 'b');
    std::int64_t frame = 0;
    std::uintmax_t checkpointed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int f = 0; f < 30; ++f, ++frame) {
            // A running count at the front: no frame ever writes a value some frame wrote before.
            const std::string count = std::to_string(frame);
            value.replace(0, count.size(), count);
            for (int i = 0; i < 20; ++i)
                store.SetString("contract_" + std::to_string(i) + ".dat", value);
            store.Flush();
        }
        std::error_code ec;
        const std::uintmax_t bytes = std::filesystem::file_size(log, ec);
        if (ec || bytes < 1'000'000) {
            state.SkipWithError("the frames did not fill the log");
            break;
        }
        checkpointed += bytes;
        state.ResumeTiming();
        store.Checkpoint();
    }
    state.counters["bytes_checkpointed"] =
        static_cast<double>(checkpointed) /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}
BENCHMARK(BM_CheckpointAfterThirtyFrames)->Unit(benchmark::kMicrosecond);
// A save of 400 keys with 200-byte values, as a long game has, closed cleanly.
void FillSave(const ScratchDir& dir, benchmark::State& state) {
    auto store = OpenQuiet(dir, state);
    if (!store) return;
    for (int i = 0; i < 400; ++i)
        store->SetString("key_" + std::to_string(i), std::string(200, 'v'));
    store->Checkpoint();
}

// Opening at start: the lock, the full integrity check and reading every row.
void BM_OpenASaveOf400Keys(benchmark::State& state) {
    ScratchDir dir;
    FillSave(dir, state);
    SqliteStore::Options options;
    options.backupFolder = dir.path / "backups";
    for (auto _ : state) {
        auto opened = SqliteStore::Open(dir.path / "prefs.db", options);
        if (!opened.store) {
            state.SkipWithError(opened.error.c_str());
            return;
        }
        state.PauseTiming();
        opened.store.reset(); // closing makes a backup: not part of the opening
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenASaveOf400Keys)->Unit(benchmark::kMicrosecond);

// One backup of that save through the online backup API, as every few minutes of play.
void BM_BackupASaveOf400Keys(benchmark::State& state) {
    ScratchDir dir;
    FillSave(dir, state);
    auto store = OpenQuiet(dir, state);
    if (!store) return;
    for (auto _ : state)
        if (!store->Backup()) state.SkipWithError("the backup failed");
}
BENCHMARK(BM_BackupASaveOf400Keys)->Unit(benchmark::kMicrosecond);
} // namespace
