#pragma once

#include "TimerFixture.h"
#include "economy/EconomyStatistics.h"
#include "economy/GarbageSettings.h"
#include "economy/Plant.h"
#include "economy/Storage.h"
#include "economy/UpgradeNotices.h"
#include "platform/Time.h"
#include "platform/services/AnalyticsService.h"
#include "player/MatchPlayer.h"
#include "services/AnalyticsManager.h"

#include <memory>
#include <string>
#include <vector>

// The events that reached the analytics service, one text each: the name and the parameter's
// value ("storage_level_up level_2_D").
class RecordingAnalytics : public AnalyticsService {
  public:
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onMainThread) override {
        onMainThread(DependencyStatus::Available);
    }
    void LogEvent(std::string_view name) override { events.emplace_back(name); }
    void LogEvent(std::string_view name, std::string_view, std::int64_t value) override {
        events.push_back(std::string(name) + " " + std::to_string(value));
    }
    void LogEvent(std::string_view name, std::string_view, std::string_view value) override {
        events.push_back(std::string(name) + " " + std::string(value));
    }

    std::vector<std::string> events;
};

// The economy over a store and a fake clock of the test's own: a small catalogue with round
// numbers, a storage of three levels and one plant (id 7) turning blocks of 1001 into pieces of
// 2001 in an hour at speed 1. Launch() builds it anew over the same store, as a restart does.
class EconomyFixture : public TimerFixture {
  protected:
    void SetUp() override {
        TimerFixture::SetUp();
        clock.Set(LocalTime(2021, 3, 7, 12, 0, 0));
        SetEconomyStatistics(&stats);
        UpgradeNotices::MapShowing = [this] { return mapShowing; };
        UpgradeNotices::Show = [this](const UpgradeNotice& n, Action closed) {
            shown.push_back(n.descriptionKey);
            if (closed) closed();
        };
        UpgradeNotices::QueueAtMapStart = [this](UpgradeNotices::Step step) {
            queued.push_back(std::move(step));
        };
        Time::Reset();
        // id, elementVolume, blockVolume, price
        auto row = [](int id, float ev, float bv, float price) {
            GarbageItem g;
            g.ID = id;
            g.elementVolume = ev;
            g.blockVolume = bv;
            g.initialPrice = price;
            return g;
        };
        items = {row(1001, 0.5f, 2, 5), row(1002, 0.25f, 1, 4), row(1005, 0.5f, 1, -5),
                 row(1009, 0.5f, 1, 0), row(1010, 0.5f, 1, 0),  row(2001, 0.5f, 0.5f, 12)};
        storageLevels = {{0, 0, 10, 0, 0}, {100, 5, 20, 3600, 3}, {200, 10, 30, 7200, 5}};
        plantSettings.id = 7;
        plantSettings.initialBlocked = false;
        plantSettings.processingSupport = {{1001, 2001, 3600}};
        plantSettings.levels = {
            {50, 2, 1, 4, 0, 0, 0}, {100, 5, 2, 4, 1, 1800, 2}, {200, 10, 4, 6, 3, 3600, 4}};
    }
    void TearDown() override {
        if (root) root->Destroy();
        root.reset();
        SetEconomyStatistics(nullptr);
        UpgradeNotices::MapShowing = {};
        UpgradeNotices::Show = {};
        UpgradeNotices::QueueAtMapStart = {};
        TimerFixture::TearDown();
    }

    // Builds profile, catalogue, storage and plant; a second call is a restart over the same store.
    void Launch() {
        if (root) root->Destroy();
        root = std::make_shared<Node>("Root");
        Node::Create<AnalyticsManager>(root.get(), &analytics);
        player = Node::Create<MatchPlayer>(root.get(), profile).get();
        catalogue = Node::Create<GarbageSettings>(root.get(), items).get();
        storage = Node::Create<Storage>(root.get(), storageLevels).get();
        plant = Node::Create<Plant>(storage, plantSettings).get();
        StartAll();
    }
    // Runs start() of everything new, as the first frame does.
    void StartAll() {
        root->Visit([](Node& n) { n.RunStartIfNeeded(); });
    }
    // One frame after `seconds` of wall clock and game time.
    void Frame(double seconds = 1.0 / 30) {
        clock.AdvanceSeconds(seconds);
        Time::Advance(static_cast<float>(seconds));
        StartAll();
        root->Visit([](Node& n) { n.update(); });
    }
    // Frames of `step` seconds until `seconds` have passed.
    void Run(double seconds, double step = 1) {
        for (double t = 0; t < seconds - 1e-9; t += step)
            Frame(std::min(step, seconds - t));
    }
    void Fill(int id, int count) {
        for (int i = 0; i < count; ++i)
            storage->AddGarbageItem(id, true);
    }

    RecordingStatistics stats;
    RecordingAnalytics analytics;
    ProfileSettings profile;
    std::vector<GarbageItem> items;
    std::vector<StorageLevel> storageLevels;
    PlantSettings plantSettings;
    bool mapShowing = false;
    std::vector<std::string> shown;
    std::vector<UpgradeNotices::Step> queued;

    std::shared_ptr<Node> root;
    MatchPlayer* player = nullptr;
    GarbageSettings* catalogue = nullptr;
    Storage* storage = nullptr;
    Plant* plant = nullptr;
};
