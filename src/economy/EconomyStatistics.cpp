/*
 * Keeps one process-wide statistics pointer and an in-memory implementation that adds each booking
 * to the set of its kind and counts it.
 */
#include "economy/EconomyStatistics.h"

namespace {
// Not owned: the installer must set it back to null before the object dies.
EconomyStatistics* installed = nullptr;
}

EconomyStatistics* EconomyStats() {
    return installed;
}

void SetEconomyStatistics(EconomyStatistics* statistics) {
    installed = statistics;
}

void RecordingStatistics::AddRecycledItems(const ObjectsSetData& item) {
    recycled.AddNewSet(item);
    ++entries;
}

void RecordingStatistics::AddSelledItems(const ObjectsSetData& item, float coins) {
    selled.AddNewSet(item);
    sellCoins += coins;
    ++entries;
}

void RecordingStatistics::AddUtilizedItems(const ObjectsSetData& item, float coins) {
    utilized.AddNewSet(item);
    utilizeCoins += coins;
    ++entries;
}
