#include "ui/map/AwayWindow.h"

#include "contracts/ContractLoop.h"
#include "contracts/LocationsMap.h"
#include "economy/Plant.h"
#include "economy/Storage.h"
#include "platform/Json.h"
#include "platform/KeyValueStore.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Label.h"
#include "ui/map/MapWidgets.h"

#include <sstream>

using namespace MapLook;

namespace {
struct Gather {
    bool on = false;
    AwaySummary::Figures figures;
    // Per location: the contracts stored at the start and how many of them were done.
    std::map<unsigned, int> stored;
    std::vector<Connection> connections;
};

Gather& State() {
    static Gather g;
    return g;
}

bool& Begun() {
    static bool begun = false;
    return begun;
}

// The stored list of a location: its count of contracts that are still to play; none for a
// location that never started.
std::optional<int> StoredOpenContracts(unsigned locNumber) {
    const std::string prefix = "location_" + std::to_string(locNumber) + "_";
    const std::string key = prefix + "contracts";
    if (!Prefs().HasKey(key)) return std::nullopt;
    std::istringstream ids(Prefs().GetString(key, ""));
    int open = 0;
    for (std::string id; std::getline(ids, id, ';');) {
        if (id.empty()) continue;
        const auto record = ParseJson(Prefs().GetString(prefix + id + ".dat", ""));
        // 0 is a contract still offered; done and refused ones leave the list at its next load.
        if (record && JsonInt(*record, "state").value_or(0) == 0) ++open;
    }
    return open;
}

int OpenContractsNow() {
    int added = 0;
    auto* map = LocationsMap::Instance();
    if (!map) return 0;
    for (const auto& [number, before] : State().stored)
        if (auto l = map->GetLocation(number))
            added += std::max(0, static_cast<int>(l->AvailableContracts().size()) - before);
    return added;
}
} // namespace

void AwaySummary::Begin() {
    if (Begun()) return;
    Begun() = true;
    auto& g = State();
    g = {};
    g.on = true;
    // The storage lists its plants only once it starts: they are its children before that.
    if (auto* storage = Storage::Instance())
        for (auto* plant : storage->FindAll<Plant>())
            g.connections.push_back(
                plant->DeliveredEvent.Subscribe([](int id) { State().figures.delivered.AddById(id, 1); }));
    for (const auto& settings : ContractLoop::Locations())
        if (auto open = StoredOpenContracts(settings.locNumber)) g.stored[settings.locNumber] = *open;
}

void AwaySummary::Forget() {
    Begun() = false;
    State() = {};
}

bool AwaySummary::Gathering() {
    return State().on;
}

void AwaySummary::NoteUpgrade() {
    if (State().on) ++State().figures.upgrades;
}

AwaySummary::Figures AwaySummary::Current() {
    Figures f = State().figures;
    f.contracts = OpenContractsNow();
    return f;
}

void AwaySummary::End() {
    auto& g = State();
    if (!g.on) return;
    const Figures f = Current();
    g.on = false;
    g.connections.clear();
    if (f.Any()) MapPopup::Show<AwayWindow>(f);
}

AwayWindow::AwayWindow(AwaySummary::Figures f)
    : MapPopup("AwayWindow", {30, 170, 480, 580}), figures(std::move(f)) {}

void AwayWindow::Build(Node& content) {
    captionLabel->text = Tr("away_title");
    float y = 72;
    auto line = [&](const std::string& image, const std::string& text) {
        auto& row = Row(content, {20, y, 440, 70}, "AwayLine");
        Icon(row, {10, 6, 58, 58}, image);
        auto* t = Text(row, {80, 0, 350, 70}, text, 19);
        t->align = TextAlign::Left;
        y += 78;
    };
    // At most four products, so that the upgrades and contracts keep their place.
    for (std::size_t i = 0; i < figures.delivered.ObjectsList().size() && i < 4; ++i) {
        const auto& item = figures.delivered.ObjectsList()[i];
        line(GarbageImage(item->id),
             TrFormat("away_delivered", GarbageName(item->id), std::to_string(item->Count())));
    }
    if (figures.upgrades > 0)
        line("art/ui/upgrade.svg", TrFormat("away_upgrades", std::to_string(figures.upgrades)));
    if (figures.contracts > 0)
        line("art/ui/contract.svg", TrFormat("away_contracts", std::to_string(figures.contracts)));
}
