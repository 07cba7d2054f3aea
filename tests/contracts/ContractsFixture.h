#pragma once

#include "board/GameConstructSet.h"
#include "board/LevelConstructSet.h"
#include "contracts/Contract.h"
#include "economy/GarbageSettings.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/Random.h"
#include "platform/WallClock.h"
#include "player/GameStatistic.h"
#include "player/MatchPlayer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A memory store and clock, a garbage catalogue, a profile whose level follows its experience (thresholds 0,
// 10, 30, 60, …), the statistics, and a level list of three 6×6 layouts named "l0", "l1", "l2".
class ContractsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        SetPrefs(&store);
        SetClock(&clock);
        Log::SetQuiet(true);
        previousSink = Log::SetSink([this](bool, std::string_view line) { lines.emplace_back(line); });
        Random::Seed(7);
        for (int i = 0; i < 3; ++i) {
            auto level = std::make_shared<LevelConstructSet>();
            level->vertSize = 6;
            level->horSize = 6;
            level->assetName = "l" + std::to_string(i);
            levels->levelSets.push_back(level);
        }
        Contract::LevelSet = [this] { return levels.get(); };
        std::vector<GarbageItem> items(12);
        for (int i = 0; i < 12; ++i) {
            items[static_cast<std::size_t>(i)].ID = 1000 + i;
            items[static_cast<std::size_t>(i)].elementVolume = 0.5f;
        }
        catalogue = Node::Create<GarbageSettings>(nullptr, std::move(items));
        Restart();
    }
    void TearDown() override {
        if (player) player->Destroy();
        if (stats) stats->Destroy();
        Contract::LevelSet = {};
        catalogue->Destroy();
        Log::SetSink(previousSink);
        SetPrefs(nullptr);
        SetClock(nullptr);
    }

    // A new profile and statistics over the same store, as after a restart of the game.
    void Restart() {
        if (player) player->Destroy();
        if (stats) stats->Destroy();
        ProfileSettings settings;
        settings.experienceToLevel = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
        settings.maxdiffLevel = 9;
        player = Node::Create<MatchPlayer>(nullptr, settings);
        player->RunStartIfNeeded();
        stats = Node::Create<GameStatistic>(nullptr);
    }

    // Experience that puts the profile at difficulty level `level`.
    void SetDiffLevel(int level) {
        player->SetExperienceCount(player->GetLevelExperience(level));
        ASSERT_EQ(player->DiffLevel(), level);
    }

    [[nodiscard]] bool Logged(std::string_view text) const {
        for (auto& l : lines)
            if (l == text) return true;
        return false;
    }

    MemoryStore store;
    FakeClock clock;
    std::shared_ptr<GameConstructSet> levels = std::make_shared<GameConstructSet>();
    std::shared_ptr<GarbageSettings> catalogue; // kinds 1000 … 1011, half a unit of volume each
    std::shared_ptr<MatchPlayer> player;
    std::shared_ptr<GameStatistic> stats;
    std::vector<std::string> lines;
    Log::Sink previousSink;
};
