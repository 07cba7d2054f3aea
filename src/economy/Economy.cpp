/*
 * Loads the economy tables once and builds the garbage and storage nodes from them. The tables are
 * replaced only after a successful load, and stay held here for EconomyTables.
 */
#include "economy/Economy.h"

#include "economy/GarbageSettings.h"
#include "economy/Plant.h"
#include "economy/Storage.h"

namespace {
std::shared_ptr<const EconomyContent> tables;
}

bool CreateEconomy(Node& parent, const std::filesystem::path& root, std::string& error) {
    if (GarbageSettings::Instance() && Storage::Instance()) return true;
    auto loaded = EconomyContent::Load(root);
    if (!loaded) {
        error = loaded.error;
        return false;
    }
    tables = loaded.content;
    // Each node is made only if missing; plants come with a new storage, their parent.
    if (!GarbageSettings::Instance()) Node::Create<GarbageSettings>(&parent, tables->garbage);
    if (!Storage::Instance()) {
        auto storage = Node::Create<Storage>(&parent, tables->storageLevels);
        for (const auto& plant : tables->plants)
            Node::Create<Plant>(storage.get(), plant);
    }
    return true;
}

const EconomyContent* EconomyTables() {
    return tables.get();
}
