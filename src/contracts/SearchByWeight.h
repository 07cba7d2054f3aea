#pragma once

#include "platform/Json.h"

#include <cstdint>
#include <optional>
#include <vector>

// One element kind of a difficulty row and of a contract's available kinds: how likely it is to
// be included in a contract (class ≥ 0 always; −5 … −1 drawable, −1 the most likely) and which
// share of the board's pieces it receives.
struct ElementWeights {
    ElementWeights() = default;
    ElementWeights(int id, int includeWeight, int spawnWeight, int spawnPercent)
        : id(id), includeWeight(includeWeight), spawnWeight(spawnWeight), spawnPercent(spawnPercent) {}

    [[nodiscard]] Json ToJson() const;
    // None unless all four members are integers.
    [[nodiscard]] static std::optional<ElementWeights> FromJson(const Json& j);

    friend bool operator==(const ElementWeights&, const ElementWeights&) = default;

    int id = 0;
    int includeWeight = 0;
    int spawnWeight = 0;
    int spawnPercent = 0;
};

// One band of a cumulative ticket table: the tickets rangeMin … rangeMax stand for `weight`.
struct Weight2Range {
    Weight2Range() = default;
    Weight2Range(std::uint32_t rangeMin, std::uint32_t rangeMax, int weight)
        : rangeMin(rangeMin), rangeMax(rangeMax), weight(weight) {}

    [[nodiscard]] std::uint32_t GetAbsWeight() const { return rangeMax + 1 - rangeMin; }

    std::uint32_t rangeMin = 0;
    std::uint32_t rangeMax = 0;
    int weight = 0;
};

// A draw without replacement over a copy of a list of element weights. A draw first picks a
// weight class from a triangular table (each class one ticket more likely than the one below),
// then an element of that class uniformly. The caller's list is never changed.
class SearchByWeight {
  public:
    SearchByWeight(std::vector<ElementWeights> source, int minWeight, int maxWeight);

    // The band table for classes minWeight upwards; its band count is |min| + |max| (+1 across
    // zero), so the game's (−5, −1) table holds the classes −5 … 0.
    [[nodiscard]] static std::vector<Weight2Range> BuildRanges(int minWeight, int maxWeight);
    // The class of the band holding ticket t; 0 when none does.
    [[nodiscard]] static int WeightOfTicket(const std::vector<Weight2Range>& ranges, std::uint32_t t);

    // Draws a ticket 1 … max − 1 (the last ticket is never drawn) and returns its class.
    [[nodiscard]] int GetRandomWeight() const;
    [[nodiscard]] std::optional<ElementWeights> GetElementForIncludeWeight(int weight) const;
    [[nodiscard]] std::optional<ElementWeights> GetElementForSpawnWeight(int weight) const;
    // Draws a class and removes an element of it. With `necessarily` an empty class searches
    // upwards to maxWeight, then downwards to minWeight.
    std::optional<ElementWeights> PopI(bool necessarily);
    std::optional<ElementWeights> PopS(bool necessarily);
    [[nodiscard]] std::optional<ElementWeights> GetElementIncludeGE(int weight) const;
    // Removes every element whose include class is ≥ weight and returns them in list order.
    std::vector<ElementWeights> PopIncludeGEAll(int weight);
    // The width of the first band of class `weight`; 0 when there is none.
    [[nodiscard]] std::uint32_t GetAbsWeight(int weight) const;

    [[nodiscard]] const std::vector<Weight2Range>& Ranges() const { return ranges; }
    [[nodiscard]] int Max() const { return max; }
    [[nodiscard]] const std::vector<ElementWeights>& Source() const { return source; }

  private:
    using Field = int ElementWeights::*;
    [[nodiscard]] std::optional<std::size_t> PickIndex(Field field, int weight) const;
    std::optional<ElementWeights> Pop(Field field, bool necessarily);

    std::vector<Weight2Range> ranges;
    int max = 0;
    int minWeight = 0;
    int maxWeight = 0;
    std::vector<ElementWeights> source;
};
