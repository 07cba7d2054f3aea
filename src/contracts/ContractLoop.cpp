/*
 * Prepares what contracts need before the map scene exists and connects locations to the economy.
 * Ensure creates the economy, reads the location settings into one static list, adds the
 * statistics and level-up nodes when they have no instance, and fills the callbacks of
 * Location::Economy. BuildMap makes one node per entry of that list, so Ensure has to succeed
 * first; Reset empties the list and the callbacks together.
 */
#include "contracts/ContractLoop.h"

#include "contracts/LocationsContent.h"
#include "contracts/LocationsMap.h"
#include "economy/Economy.h"
#include "economy/GarbageSettings.h"
#include "economy/Storage.h"
#include "economy/Tool.h"
#include "platform/SceneManager.h"
#include "platform/render/AssetRoot.h"
#include "player/GameStatistic.h"
#include "player/LevelUpEvents.h"

namespace {
std::vector<LocationSettings>& Loaded() {
    static std::vector<LocationSettings> locations;
    return locations;
}
} // namespace

int ToolPlay::Force() const {
    return tool->Force();
}

int ToolPlay::MaxForce() const {
    return tool->MaxForce();
}

void ToolPlay::AddForce(int count) {
    tool->AddForce(count);
}

// The settings are read only while the list is empty, so a repeat call keeps them and just assigns
// the callbacks again. Both failures return before any callback is set.
bool ContractLoop::Ensure(const GameConstructSet& levels, std::string& error) {
    auto& persistent = SceneManager::Get().Persistent();
    if (!CreateEconomy(persistent, AssetRoot(), error)) return false;
    if (Loaded().empty()) {
        auto locations = LocationsContent::Load(ContentPath("locations"), levels);
        if (!locations) {
            error = locations.error;
            return false;
        }
        Loaded() = std::move(locations.locations);
    }
    if (!GameStatistic::Instance()) Node::Create<GameStatistic>(&persistent);
    if (!LevelUpEvents::Instance()) Node::Create<LevelUpEvents>(&persistent);

    // A number with no row in the tables still yields a tool, built from default settings.
    Location::Economy.LoadTool = [](Node& owner, int number, bool saveData) -> std::shared_ptr<PlayTool> {
        const auto* tables = EconomyTables();
        const ToolSettings* settings = tables ? tables->ToolFor(number) : nullptr;
        auto tool = std::make_shared<Tool>(settings ? *settings : ToolSettings{});
        tool->LoadTool(owner, number, saveData);
        return std::make_shared<ToolPlay>(tool);
    };
    Location::Economy.ResetTool = [](PlayTool& tool) {
        if (auto* t = dynamic_cast<ToolPlay*>(&tool)) t->Economy()->SetDefaultForce();
    };
    // A null tool, or one that is not a ToolPlay, clears the current tool.
    Location::Economy.MakeCurrent = [](const std::shared_ptr<PlayTool>& tool) {
        auto* t = dynamic_cast<ToolPlay*>(tool.get());
        Tool::SetCurrentTool(t ? t->Economy() : nullptr);
    };
    // Without a storage there is no free volume, so any contract with a positive volume leads to
    // the storage warning.
    Location::Economy.FreeVolume = [] {
        auto* storage = Storage::Instance();
        return storage ? storage->GetFreeVolume() : 0.0f;
    };
    Location::Economy.AddGarbage = [](const ObjectSetCollection& garbage) {
        if (auto* storage = Storage::Instance()) storage->AddGarbage(garbage, false);
    };
    return true;
}

const std::vector<LocationSettings>& ContractLoop::Locations() {
    return Loaded();
}

void ContractLoop::BuildMap(Node& parent) {
    auto map = Node::Create<LocationsMap>(&parent);
    for (const auto& settings : Locations())
        Node::Create<Location>(map.get(), settings);
}

void ContractLoop::Reset() {
    Loaded().clear();
    Location::Economy = {};
}
