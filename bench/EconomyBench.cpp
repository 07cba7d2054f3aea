#include "ScratchStore.h"
#include "economy/EconomyContent.h"
#include "economy/GarbageSettings.h"
#include "economy/Plant.h"
#include "economy/Storage.h"
#include "platform/KeyValueStore.h"
#include "platform/MemoryStore.h"
#include "platform/Time.h"
#include "platform/WallClock.h"
#include "platform/render/AssetRoot.h"

namespace {
// The real content's catalogue and storage; the plant of `plantId` at its top level.
struct EconomyScene {
    EconomyScene(benchmark::State& state, int plantId) {
        Log::SetQuiet(true);
        SetClock(&clock);
        auto loaded = EconomyContent::Load(AssetRoot());
        if (!loaded) {
            state.SkipWithError(loaded.error.c_str());
            return;
        }
        root = std::make_shared<Node>("Root");
        Node::Create<GarbageSettings>(root.get(), loaded.content->garbage);
        storage = Node::Create<Storage>(root.get(), loaded.content->storageLevels).get();
        for (const auto& p : loaded.content->plants)
            if (p.id == plantId) {
                PlantSettings top = p;
                top.initialBlocked = false;
                plant = Node::Create<Plant>(storage, top).get();
            }
        root->Visit([](Node& n) { n.RunStartIfNeeded(); });
        if (plant) plant->SetLevel(plant->MaxLevel());
        while (storage->Level() < storage->MaxLevel())
            storage->SetNextLevel(true);
    }
    ~EconomyScene() {
        if (root) root->Destroy();
        SetClock(nullptr);
    }
    void Frame() {
        clock.AdvanceSeconds(1.0 / 30);
        Time::Advance(1.0f / 30);
        plant->update();
    }

    FakeClock clock;
    std::shared_ptr<Node> root;
    Storage* storage = nullptr;
    Plant* plant = nullptr;
};

// One frame of a plant whose queue is full: the current block advances, the waiting ones are
// planned after it. A delivered block is replaced outside the timing so the queue stays full.
void BM_PlantFrameFullQueue(benchmark::State& state) {
    MemoryStore store;
    SetPrefs(&store);
    {
        EconomyScene scene(state, 1);
        if (!scene.plant) return;
        const int input = scene.plant->Settings().processingSupport.front().inputID;
        for (auto _ : state) {
            state.PauseTiming();
            while (scene.plant->QueueLength() < scene.plant->MaxQueueLength())
                scene.plant->AddToQueue(ObjectsSetData(input, 8));
            state.ResumeTiming();
            scene.Frame();
        }
        state.counters["queue"] = scene.plant->MaxQueueLength();
    }
    SetPrefs(nullptr);
}
BENCHMARK(BM_PlantFrameFullQueue)->Unit(benchmark::kMicrosecond);

// 1,000 pieces into the storage one by one, each add saving the record, then the frame's commit
// to the SQLite store. The pieces are taken out again outside the timing.
void BM_StorageAddThousandPieces(benchmark::State& state) {
    ScratchDir dir;
    auto opened = OpenQuiet(dir, state);
    if (!opened) return;
    SetPrefs(opened.get());
    {
        EconomyScene scene(state, 1);
        if (!scene.storage) return;
        for (auto _ : state) {
            for (int i = 0; i < 1000; ++i)
                scene.storage->AddGarbageItem(1011, false);
            opened->Flush();
            state.PauseTiming();
            scene.storage->Remove(1011, 1000);
            opened->Flush();
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * 1000);
    }
    SetPrefs(nullptr);
}
BENCHMARK(BM_StorageAddThousandPieces)->Unit(benchmark::kMillisecond);
} // namespace
