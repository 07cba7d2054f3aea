/*
 * Holds the catalogue rows and looks them up by a linear search, either on an object or through
 * the installed instance.
 */
#include "economy/GarbageSettings.h"

GarbageSettings::GarbageSettings(std::vector<GarbageItem> items)
    : Node("GarbageSettings"), garbageItems(std::move(items)) {}

GarbageSettings::~GarbageSettings() = default;

void GarbageSettings::awake() {
    // A node that cannot register as the instance destroys itself, so the static Find keeps one
    // source.
    if (!RegisterInstance(this)) Destroy();
}

void GarbageSettings::onDestroy() {
    UnregisterInstance();
}

const GarbageItem* GarbageSettings::GetByID(int id) const {
    // The returned pointer points into garbageItems, so changing that vector can leave it
    // dangling.
    for (const auto& item : garbageItems)
        if (item.ID == id) return &item;
    return nullptr;
}

const GarbageItem* GarbageSettings::Find(int id) {
    auto* catalogue = Instance();
    return catalogue ? catalogue->GetByID(id) : nullptr;
}

std::vector<const GarbageItem*>
GarbageSettings::GetItems(const std::vector<std::shared_ptr<ObjectsSetData>>& data) const {
    std::vector<const GarbageItem*> result;
    // Rows are compared by position, not searched: ids 1, 3 against rows 1, 2, 3 give only row 1.
    for (size_t i = 0; i < data.size() && i < garbageItems.size(); ++i)
        if (data[i] && garbageItems[i].ID == data[i]->id) result.push_back(&garbageItems[i]);
    return result;
}

float GarbageSettings::VolumeOf(const ObjectSetCollection& pieces) const {
    float sum = 0;
    for (const auto& e : pieces.ObjectsList())
        if (const GarbageItem* item = GetByID(e->ID())) sum += item->GetVolumeForCount(e->Count());
    return sum;
}
