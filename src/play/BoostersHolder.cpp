/*
 * Builds one Booster per catalogue record, passing each the same save flag and prefix, and offers
 * lookup by id and a common reset of the use flags.
 */
#include "play/BoostersHolder.h"

#include "board/BoardObjectsSet.h"
#include "platform/Log.h"
#include "play/Booster.h"

BoostersHolder::BoostersHolder(const BoardObjectsSet& goSet, bool save, const std::string& prefix)
    : saveData(save), savePrefix(prefix) {
    for (const auto& record : goSet.BoosterObjects())
        boosters.push_back(std::make_unique<Booster>(record, saveData, savePrefix));
    Log::Info("Boosters count: " + std::to_string(boosters.size()));
}

// Defined here because deleting through unique_ptr needs the complete Booster, which the header
// only declares.
BoostersHolder::~BoostersHolder() = default;

Booster* BoostersHolder::GetBoosterById(int id) const {
    for (const auto& b : boosters)
        if (b->bData.id == id) return b.get();
    return nullptr;
}

void BoostersHolder::ClearUse() const {
    for (const auto& b : boosters)
        if (b->Use) b->ChangeUse();
}
