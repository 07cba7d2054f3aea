#include "contracts/ContractLoop.h"

#include "contracts/LocationsContent.h"
#include "contracts/LocationsMap.h"
#include "economy/EconomyContent.h"
#include "economy/GarbageSettings.h"
#include "economy/Plant.h"
#include "economy/Storage.h"
#include "economy/Tool.h"
#include "platform/SceneManager.h"
#include "platform/render/AssetRoot.h"
#include "player/GameStatistic.h"
#include "player/LevelUpEvents.h"

namespace {
struct Loaded {
    std::shared_ptr<const EconomyContent> economy;
    std::vector<LocationSettings> locations;
};

Loaded& State() {
    static Loaded loaded;
    return loaded;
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

bool ContractLoop::Ensure(const GameConstructSet& levels, std::string& error) {
    auto& s = State();
    if (!s.economy) {
        auto economy = EconomyContent::Load(AssetRoot());
        if (!economy) {
            error = economy.error;
            return false;
        }
        s.economy = economy.content;
    }
    if (s.locations.empty()) {
        auto locations = LocationsContent::Load(ContentPath("locations"), levels);
        if (!locations) {
            error = locations.error;
            return false;
        }
        s.locations = std::move(locations.locations);
    }
    auto& persistent = SceneManager::Get().Persistent();
    if (!GarbageSettings::Instance()) Node::Create<GarbageSettings>(&persistent, s.economy->garbage);
    if (!Storage::Instance()) Node::Create<Storage>(&persistent, s.economy->storageLevels);
    if (!GameStatistic::Instance()) Node::Create<GameStatistic>(&persistent);
    if (!LevelUpEvents::Instance()) Node::Create<LevelUpEvents>(&persistent);

    std::weak_ptr<const EconomyContent> content = s.economy;
    Location::Economy.LoadTool = [content](Node& owner, int number,
                                           bool saveData) -> std::shared_ptr<PlayTool> {
        auto c = content.lock();
        const ToolSettings* settings = c ? c->ToolFor(number) : nullptr;
        auto tool = std::make_shared<Tool>(settings ? *settings : ToolSettings{});
        tool->LoadTool(owner, number, saveData);
        return std::make_shared<ToolPlay>(tool);
    };
    Location::Economy.ResetTool = [](PlayTool& tool) {
        if (auto* t = dynamic_cast<ToolPlay*>(&tool)) t->Economy()->SetDefaultForce();
    };
    Location::Economy.MakeCurrent = [](const std::shared_ptr<PlayTool>& tool) {
        auto* t = dynamic_cast<ToolPlay*>(tool.get());
        Tool::SetCurrentTool(t ? t->Economy() : nullptr);
    };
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
    return State().locations;
}

std::shared_ptr<const EconomyContent> ContractLoop::Economy() {
    return State().economy;
}

void ContractLoop::BuildMap(Node& parent) {
    auto map = Node::Create<LocationsMap>(&parent);
    for (const auto& settings : Locations())
        Node::Create<Location>(map.get(), settings);
    auto plants = Node::Create<Node>(&parent, "Plants");
    if (auto economy = Economy())
        for (const auto& p : economy->plants)
            Node::Create<Plant>(plants.get(), p);
    if (auto* storage = Storage::Instance()) storage->AllPlants = plants;
}

void ContractLoop::Reset() {
    State() = {};
    Location::Economy = {};
}
