/*
 * Brings up the contract loop for the map and connects the lower layers to the user interface.
 * Ensure first makes the services and the loop's content, then fills the static hooks of Location,
 * UpgradeNotices, LevelUpEvents and LocationsMap, which lets those classes open windows and queue
 * steps without knowing the interface. Unload drops the shared state again.
 */
#include "ui/map/MapWorld.h"

#include "contracts/ContractLoop.h"
#include "contracts/Location.h"
#include "contracts/LocationsMap.h"
#include "economy/Tool.h"
#include "economy/UpgradeNotices.h"
#include "player/LevelUpEvents.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"
#include "ui/map/AwayWindow.h"
#include "ui/map/MapWindows.h"
#include "ui/map/RewardFlights.h"
#include "ui/map/StorageWindow.h"
#include "ui/map/Tutorial.h"

namespace {
MatchGUIController* Gui() {
    return MatchGUIController::Instance();
}

void InstallHooks() {
    // "update" leaves the contract unlaunched and opens the storage to make room.
    Location::Windows.ShowStorageWarning = [](Action play, Action update) {
        MapWindows::ShowStorageFull(std::move(play), [update = std::move(update)] {
            // The caller's action runs before the storage opens; the message itself closes after
            // both.
            if (update) update();
            StorageWindow::Open();
        });
    };

    UpgradeNotices::MapShowing = [] { return LocationsMap::Instance() != nullptr; };
    UpgradeNotices::Show = [](const UpgradeNotice& notice, Action closed) {
        MapWindows::ShowUpgradeDone(notice, std::move(closed));
    };

    // A step is dropped when there is no GUI manager to queue it.
    LevelUpEvents::AddMapStartAction = [](LevelUpEvents::Step step) {
        if (auto* gui = Gui()) gui->AddMapStartAction(std::move(step));
    };
    LevelUpEvents::AddMatchMapEndAction = [](LevelUpEvents::Step step) {
        if (auto* gui = Gui()) gui->AddMatchMapEndAction(std::move(step));
    };
    LevelUpEvents::ShowRewardWindow = [](LevelUpRewardController& reward, Action closed) {
        MapWindows::ShowLevelUp(reward, std::move(closed));
    };
    LevelUpEvents::ShowRateGame = [](Action closed) { MapWindows::ShowRateGame(std::move(closed)); };

    // The queue is read from a static member, so this answers even without a GUI manager, while
    // playing the steps needs one.
    LocationsMap::HasMapStartActions = [] { return MatchGUIController::mapStartActions != nullptr; };
    LocationsMap::PlayMapStartActions = [] {
        if (auto* gui = Gui()) gui->PlayMapStartActions();
    };
    LocationsMap::ShowBlockedLocation = [](Location& location) { MapWindows::ShowBlockedLocation(location); };
    LocationsMap::ShowNewElement = [](Location&, int id, Action closed) {
        MapWindows::ShowNewElement(id, std::move(closed));
    };
    LocationsMap::ShowNewPlant = [](Location&, int id, Action closed) {
        MapWindows::ShowNewPlant(id, std::move(closed));
    };
}
} // namespace

bool MapWorld::Ensure(std::string& error) {
    // The order matters: Content() is dereferenced only once the services are up, which the short
    // circuit guarantees. On failure no hook is installed and `error` is left for the caller.
    if (!MatchScene::EnsureServices(error) || !ContractLoop::Ensure(*MatchScene::Content(), error))
        return false;
    InstallHooks();
    Tutorial::Install();
    AwaySummary::Begin();
    return true;
}

void MapWorld::Unload() {
    AwaySummary::Forget();
    RewardFlights::seen.reset();
    ContractLoop::Reset();
    // An empty set of callbacks replaces the one installed by InstallHooks.
    Location::Windows = {};
    Location::CurrentContract.reset();
    Location::CurrentTool.reset();
    Location::CurrentLocationID = -100;
}

std::shared_ptr<Tool> MapWorld::ToolOf(const PlayTool* tool) {
    // The cast yields null both for a null pointer and for a play tool of another kind, so callers
    // need a single check.
    const auto* t = dynamic_cast<const ToolPlay*>(tool);
    return t ? t->Economy() : nullptr;
}
