#include "ScratchStore.h"

#include <string>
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

// A quiet-moment checkpoint after 30 frames of such writes.
void BM_CheckpointAfterThirtyFrames(benchmark::State& state) {
    ScratchDir dir;
    auto opened = OpenQuiet(dir, state);
    if (!opened) return;
    auto& store = *opened;
    std::string value(2048, 'b');
    for (auto _ : state) {
        state.PauseTiming();
        for (int frame = 0; frame < 30; ++frame) {
            value[static_cast<size_t>(frame)] = static_cast<char>('a' + frame);
            for (int i = 0; i < 20; ++i)
                store.SetString("contract_" + std::to_string(i) + ".dat", value);
            store.Flush();
        }
        state.ResumeTiming();
        store.Checkpoint();
    }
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
