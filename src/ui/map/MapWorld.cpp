#include "ui/map/MapWorld.h"

#include "contracts/Contract.h"
#include "contracts/Location.h"
#include "contracts/LocationsContent.h"
#include "contracts/LocationsMap.h"
#include "economy/Economy.h"
#include "economy/Storage.h"
#include "economy/Tool.h"
#include "economy/UpgradeNotices.h"
#include "platform/SceneManager.h"
#include "platform/render/AssetRoot.h"
#include "player/GameStatistic.h"
#include "player/LevelUpEvents.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"
#include "ui/map/MapWindows.h"
#include "ui/map/StorageWindow.h"

namespace {
struct WorldState {
    std::vector<LocationSettings> locations;
    std::weak_ptr<Node> toolsOwner;
};

WorldState& World() {
    static WorldState state;
    return state;
}

MatchGUIController* Gui() {
    return MatchGUIController::Instance();
}

void InstallHooks() {
    Contract::LevelSet = [] { return MatchScene::Content().get(); };

    Location::Economy.LoadTool = [](int number, const std::string&,
                                    bool saveData) -> std::shared_ptr<PlayTool> {
        const EconomyContent* economy = EconomyTables();
        const ToolSettings* settings = economy ? economy->ToolFor(number) : nullptr;
        auto tool = std::make_shared<Tool>(settings ? *settings : ToolSettings{});
        auto owner = LockAlive(World().toolsOwner);
        tool->LoadTool(owner ? *owner : SceneManager::Get().Persistent(), number, saveData);
        return std::make_shared<LocationTool>(tool);
    };
    Location::Economy.ResetTool = [](PlayTool& tool) {
        if (auto* t = dynamic_cast<LocationTool*>(&tool)) t->Get()->SetDefaultForce();
    };
    Location::Economy.FreeVolume = [] {
        auto* storage = Storage::Instance();
        return storage ? storage->GetFreeVolume() : 0.0f;
    };
    Location::Economy.AddGarbage = [](const ObjectSetCollection& garbage) {
        if (auto* storage = Storage::Instance()) storage->AddGarbage(garbage, false);
    };
    // "update" leaves the contract unlaunched and opens the storage to make room.
    Location::Windows.ShowStorageWarning = [](Action play, Action update) {
        MapWindows::ShowStorageFull(std::move(play), [update = std::move(update)] {
            if (update) update();
            StorageWindow::Open();
        });
    };

    UpgradeNotices::MapShowing = [] { return LocationsMap::Instance() != nullptr; };
    UpgradeNotices::Show = [](const UpgradeNotice& notice, Action closed) {
        MapWindows::ShowUpgradeDone(notice, std::move(closed));
    };
    UpgradeNotices::QueueAtMapStart = [](UpgradeNotices::Step step) {
        if (auto* gui = Gui()) gui->AddMapStartAction(std::move(step));
    };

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

int LocationTool::Force() const {
    return tool->Force();
}

int LocationTool::MaxForce() const {
    return tool->MaxForce();
}

void LocationTool::AddForce(int count) {
    tool->AddForce(count);
}

bool MapWorld::Ensure(std::string& error) {
    if (!MatchScene::EnsureServices(error)) return false;
    auto& w = World();
    if (w.locations.empty()) {
        auto loaded = LocationsContent::Load(ContentPath("locations"), *MatchScene::Content());
        if (!loaded) {
            error = loaded.error;
            return false;
        }
        w.locations = std::move(loaded.locations);
    }
    InstallHooks();
    auto& persistent = SceneManager::Get().Persistent();
    if (!GameStatistic::Instance()) Node::Create<GameStatistic>(&persistent);
    if (!LevelUpEvents::Instance()) Node::Create<LevelUpEvents>(&persistent);
    return true;
}

void MapWorld::Unload() {
    if (auto* l = LevelUpEvents::Instance()) l->Destroy();
    if (auto* g = GameStatistic::Instance()) g->Destroy();
    World().locations.clear();
    Location::Economy = {};
    Location::Windows = {};
    Location::CurrentContract.reset();
    Location::CurrentTool.reset();
    Location::CurrentLocationID = -100;
}

const std::vector<LocationSettings>& MapWorld::Locations() {
    return World().locations;
}

void MapWorld::SetToolsOwner(const std::shared_ptr<Node>& owner) {
    World().toolsOwner = owner;
}

std::shared_ptr<Tool> MapWorld::ToolOf(const PlayTool* tool) {
    const auto* t = dynamic_cast<const LocationTool*>(tool);
    return t ? t->Get() : nullptr;
}

PlayContext MapWorld::CurrentPlay() {
    PlayContext play;
    if (Location::CurrentContract) {
        play.contract = Location::CurrentContract;
        play.tool = Location::CurrentTool;
    }
    return play;
}
