#pragma once

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/WallClock.h"
#include "player/MatchPlayer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A store and a clock of the test's own, the log lines written meanwhile, and a profile that
// can be "restarted": a new instance over the same store.
class PlayerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        SetPrefs(&store);
        SetClock(&clock);
        Log::SetQuiet(true);
        previousSink = Log::SetSink([this](bool, std::string_view line) { lines.emplace_back(line); });
        MatchPlayer::CurrentLevel = 0;
        settings.experienceToLevel = {0, 10, 20, 30};
        settings.maxdiffLevel = 3;
    }
    void TearDown() override {
        if (player) player->Destroy();
        player.reset();
        MatchPlayer::CurrentLevel = 0;
        Log::SetSink(previousSink);
        SetPrefs(nullptr);
        SetClock(nullptr);
    }

    // Creates and starts a new profile, replacing the current one; `beforeStart` may subscribe.
    MatchPlayer& Launch(const std::function<void(MatchPlayer&)>& beforeStart = {}) {
        if (player) player->Destroy();
        player = Node::Create<MatchPlayer>(nullptr, settings);
        if (beforeStart) beforeStart(*player);
        player->RunStartIfNeeded();
        return *player;
    }

    [[nodiscard]] bool Logged(std::string_view text) const {
        for (auto& l : lines)
            if (l == text) return true;
        return false;
    }

    MemoryStore store;
    FakeClock clock;
    ProfileSettings settings;
    std::shared_ptr<MatchPlayer> player;
    std::vector<std::string> lines;
    Log::Sink previousSink;
};
