/*
 * Draws levels and looks up weights in one row of a difficulty table. The draws return pointers
 * into the row's own pool, so a caller can write to the entry, and the pointer lasts only until
 * matchLevels is resized.
 */
#include "contracts/Difficult.h"

#include "platform/Random.h"

WLevel* Difficult::GetRandomLevelByWeight(bool terminable) {
    auto& pool = Settings(terminable).matchLevels;
    ranges = SearchByWeight::BuildRanges(-5, 5);
    const int w = SearchByWeight::WeightOfTicket(ranges, static_cast<std::uint32_t>(Random::Range(1, 66)));
    std::vector<WLevel*> found;
    const auto collect = [&](int weight) {
        for (auto& l : pool)
            if (l.weight == weight) found.push_back(&l);
        return !found.empty();
    };
    bool any = false;
    // With w = 2 and levels only in classes 4 and -1, this loop passes 2 and 3 and stops at 4.
    // Class -1 would be reached only if classes 2 to 5 were all empty.
    for (int c = w; c <= 5 && !any; ++c)
        any = collect(c);
    for (int c = w - 1; c >= -5 && !any; --c)
        any = collect(c);
    if (!any) return nullptr;
    return found[static_cast<std::size_t>(Random::Range(0, static_cast<int>(found.size())))];
}

WLevel* Difficult::GetRandomLevel(bool terminable) {
    auto& pool = Settings(terminable).matchLevels;
    if (pool.empty()) return nullptr;
    return &pool[static_cast<std::size_t>(Random::Range(0, static_cast<int>(pool.size())))];
}

std::vector<const WLevel*> Difficult::GetLevelsForWeight(int weight, bool terminable) const {
    std::vector<const WLevel*> result;
    for (const auto& l : Settings(terminable).matchLevels)
        if (l.weight == weight) result.push_back(&l);
    return result;
}

ElementWeights Difficult::GetElementWeight(int id) const {
    for (const auto& e : elementsWeights)
        if (e.id == id) return e;
    return ElementWeights(id, 0, 0, 0);
}
