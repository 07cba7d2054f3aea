/*
 * Draws elements by weight class from a private, shrinking list. The constructor builds the band
 * table once; a draw turns a random ticket into a class, PickIndex finds a random element of that
 * class, and Pop removes it. The table is not adjusted as the list shrinks, so a class can come up
 * after its last element has gone. The include and spawn variants share this path and differ only
 * in the member they compare.
 */
#include "contracts/SearchByWeight.h"

#include "board/CollectionExt.h"
#include "platform/Random.h"

#include <cstdlib>

Json ElementWeights::ToJson() const {
    return Json{{"id", id},
                {"includeWeight", includeWeight},
                {"spawnWeight", spawnWeight},
                {"spawnPercent", spawnPercent}};
}

std::optional<ElementWeights> ElementWeights::FromJson(const Json& j) {
    auto i = JsonInt(j, "id");
    auto inc = JsonInt(j, "includeWeight");
    auto sp = JsonInt(j, "spawnWeight");
    auto pc = JsonInt(j, "spawnPercent");
    if (!i || !inc || !sp || !pc) return std::nullopt;
    return ElementWeights(*i, *inc, *sp, *pc);
}

// BuildRanges receives the parameters, not the members of the same name, which are not yet set
// when ranges is initialised.
SearchByWeight::SearchByWeight(std::vector<ElementWeights> source, int minWeight, int maxWeight)
    : ranges(BuildRanges(minWeight, maxWeight)), minWeight(minWeight), maxWeight(maxWeight),
      source(std::move(source)) {
    max = ranges.empty() ? 0 : static_cast<int>(ranges.back().rangeMax);
}

// Band k ends at the triangular number (k + 1)(k + 2) / 2, so each band is one ticket wider than
// the one before. For (−5, −1) the length is 6 and the bands are 1, 2–3, 4–6, 7–10, 11–15 and
// 16–21 for the classes −5 to 0. Two zero weights give an empty table.
std::vector<Weight2Range> SearchByWeight::BuildRanges(int minWeight, int maxWeight) {
    const auto sign = [](int v) { return v >= 0 ? 1 : -1; };
    int length = std::abs(minWeight) + std::abs(maxWeight);
    if (maxWeight > 0 && sign(minWeight) != sign(maxWeight)) ++length;
    std::vector<Weight2Range> bands;
    if (length <= 0) return bands;
    bands.emplace_back(1, 1, minWeight);
    for (int k = 1; k < length; ++k) {
        const auto top = static_cast<std::uint32_t>((k + 1) * (k + 2) / 2);
        bands.emplace_back(bands.back().rangeMax + 1, top, minWeight + k);
    }
    return bands;
}

int SearchByWeight::WeightOfTicket(const std::vector<Weight2Range>& ranges, std::uint32_t t) {
    for (const auto& band : ranges)
        if (band.rangeMin <= t && t <= band.rangeMax) return band.weight;
    return 0;
}

int SearchByWeight::GetRandomWeight() const {
    return WeightOfTicket(ranges, static_cast<std::uint32_t>(Random::Range(1, max)));
}

// Returns a position rather than an element so that Pop can erase it. Equal elements count
// separately, each with the same chance.
std::optional<std::size_t> SearchByWeight::PickIndex(Field field, int weight) const {
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < source.size(); ++i)
        if (source[i].*field == weight) candidates.push_back(i);
    if (candidates.empty()) return std::nullopt;
    CollectionExt::Shuffle(candidates);
    return candidates.front();
}

std::optional<ElementWeights> SearchByWeight::GetElementForIncludeWeight(int weight) const {
    auto i = PickIndex(&ElementWeights::includeWeight, weight);
    return i ? std::optional(source[*i]) : std::nullopt;
}

std::optional<ElementWeights> SearchByWeight::GetElementForSpawnWeight(int weight) const {
    auto i = PickIndex(&ElementWeights::spawnWeight, weight);
    return i ? std::optional(source[*i]) : std::nullopt;
}

std::optional<ElementWeights> SearchByWeight::Pop(Field field, bool necessarily) {
    const int w = GetRandomWeight();
    std::optional<std::size_t> found;
    if (!necessarily) {
        found = PickIndex(field, w);
    } else {
        // If −3 is drawn with limits −5 and −1, the order tried is −3, −2, −1, −4, −5. A drawn 0
        // lies above maxWeight, so the upward loop is skipped and the search begins at −1.
        for (int c = w; c <= maxWeight && !found; ++c)
            found = PickIndex(field, c);
        for (int c = w - 1; c >= minWeight && !found; --c)
            found = PickIndex(field, c);
    }
    if (!found) return std::nullopt;
    // Copied before the erase, which invalidates the place it came from.
    ElementWeights element = source[*found];
    source.erase(source.begin() + static_cast<std::ptrdiff_t>(*found));
    return element;
}

std::optional<ElementWeights> SearchByWeight::PopI(bool necessarily) {
    return Pop(&ElementWeights::includeWeight, necessarily);
}

std::optional<ElementWeights> SearchByWeight::PopS(bool necessarily) {
    return Pop(&ElementWeights::spawnWeight, necessarily);
}

std::optional<ElementWeights> SearchByWeight::GetElementIncludeGE(int weight) const {
    for (const auto& e : source)
        if (e.includeWeight >= weight) return e;
    return std::nullopt;
}

std::vector<ElementWeights> SearchByWeight::PopIncludeGEAll(int weight) {
    std::vector<ElementWeights> result;
    // The predicate copies each match before the erase overwrites it.
    std::erase_if(source, [&](const ElementWeights& e) {
        if (e.includeWeight < weight) return false;
        result.push_back(e);
        return true;
    });
    return result;
}

std::uint32_t SearchByWeight::GetAbsWeight(int weight) const {
    for (const auto& band : ranges)
        if (band.weight == weight) return band.GetAbsWeight();
    return 0;
}
