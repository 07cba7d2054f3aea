#pragma once

#include <memory>
#include <string>
#include <vector>

class Booster;
class BoardObjectsSet;

// The player's stock of boosters: one per booster record of the catalogue, in catalogue order.
class BoostersHolder {
  public:
    BoostersHolder(const BoardObjectsSet& goSet, bool saveData, const std::string& savePrefix);
    ~BoostersHolder();

    [[nodiscard]] const std::vector<std::unique_ptr<Booster>>& Boosters() const { return boosters; }
    // The first booster of that record id; none when absent.
    [[nodiscard]] Booster* GetBoosterById(int id) const;
    // Clears the use flag of every booster that has it set.
    void ClearUse() const;

    bool saveData = false;
    std::string savePrefix;

  private:
    std::vector<std::unique_ptr<Booster>> boosters;
};
