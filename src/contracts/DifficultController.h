#pragma once

#include "contracts/Difficult.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Contract;

// A location's difficulty table with its tuning percentages. The player's difficulty level,
// counted from the level at which the location unlocks, selects the current row, which every
// draw of a new contract reads (with small random reductions, so two contracts of a row differ).
class DifficultController {
  public:
    // clamp(DiffLevel − unlockedLevel, 0, rows − 1).
    [[nodiscard]] int ClampDiffLevel() const;
    [[nodiscard]] const Difficult* CurrentRow() const;

    // The draws; each reads the current row.
    [[nodiscard]] WLevel GetMatchLevel(bool terminable);
    [[nodiscard]] WLevel GetMatchLevel(int playerLevel, bool terminable);
    [[nodiscard]] std::uint32_t GetElemntsCount(bool terminable) const;
    [[nodiscard]] std::uint32_t GetPercentage(bool terminable) const;
    [[nodiscard]] std::uint32_t GetPrice(bool isPercentage, bool terminable, int targetsCount) const;
    [[nodiscard]] int GetTargetsCount(bool terminable) const;
    [[nodiscard]] std::uint32_t GetSumTargetsCount(bool terminable) const;

    // The kinds: of rows 0 … current, in row order, duplicates kept.
    [[nodiscard]] std::vector<int> GetElementIds() const;
    [[nodiscard]] std::vector<ElementWeights> GetElementIdsByWeights() const;
    // The current row's new kinds; none without rows.
    [[nodiscard]] std::optional<std::vector<int>> GetAddElementIds() const;
    [[nodiscard]] int GetMaxContractsCount() const;
    [[nodiscard]] int GetContractsUpdTime() const;
    [[nodiscard]] int GetUnlockedLevel() const { return unlockedLevel; }

    // Draws one new contract's values from the current row and makes it: terminable one time in
    // ten, else a volume contract or one with targets at even odds. A level without a layout gets
    // one drawn from the level list (never its last layout) and keeps it for the rest of the run.
    // A profile's `first` contract is never terminable and asks `firstContractPercent` of the
    // targets or the volume drawn.
    [[nodiscard]] std::shared_ptr<Contract> CreateContract(int id, std::string fileName, bool first = false);

    int unlockedLevel = 0;
    float minusDeltaPrice = 0;
    float minusDeltaElementsCount = 0;
    float minusDeltaSumTargetsCount = 0;
    float plusDeltaTargetsContract = 0;
    // A new player's first contract is a gentle start: it asks this share of what its row asks.
    int firstContractPercent = 100;
    std::vector<Difficult> difficults;

  private:
    [[nodiscard]] Difficult* Row();
};
