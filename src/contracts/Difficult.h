#pragma once

#include "contracts/SearchByWeight.h"
#include "contracts/WLevel.h"

#include <cstdint>
#include <vector>

// The settings of one contract kind: its pool of levels and the upper ends of its draws.
struct ContractSettings {
    std::vector<WLevel> matchLevels;
    std::uint32_t elementsCount = 0;
    std::uint32_t percentage = 0;
    std::uint32_t price = 0;
};

// The settings of contracts with targets (and of plain volume contracts).
struct UsualContractSettings : ContractSettings {
    int minTargetCount = 0;
    int maxTargetCount = 0;
    std::uint32_t sumTargetsCount = 0;
    std::uint32_t addPricePercentPerTarget = 0;
};

// One row of a location's difficulty table: what its new contracts are drawn from.
class Difficult {
  public:
    // A level of the kind's pool: a class −5 … 5 drawn from an 11-band table, then the first
    // class upwards, else downwards, that has levels; one of them uniformly. The pool's own entry,
    // so that a layout written into it stays for later draws; null when no class has a level.
    WLevel* GetRandomLevelByWeight(bool terminable);
    // A uniform pick over the whole pool; null for an empty pool.
    WLevel* GetRandomLevel(bool terminable);
    [[nodiscard]] std::vector<const WLevel*> GetLevelsForWeight(int weight, bool terminable) const;
    // The row's record for the kind; a fresh (id, 0, 0, 0) when it has none.
    [[nodiscard]] ElementWeights GetElementWeight(int id) const;

    [[nodiscard]] std::uint32_t GetElementsCount(bool terminable) const {
        return Settings(terminable).elementsCount;
    }
    [[nodiscard]] std::uint32_t GetPrice(bool terminable) const { return Settings(terminable).price; }
    [[nodiscard]] std::uint32_t GetPercentage(bool terminable) const {
        return Settings(terminable).percentage;
    }
    [[nodiscard]] std::uint32_t GetSumTargetsCount(bool terminable) const {
        return terminable ? 0 : usualContractSettings.sumTargetsCount;
    }
    [[nodiscard]] int GetMinTargetsCount(bool terminable) const {
        return terminable ? 0 : usualContractSettings.minTargetCount;
    }
    [[nodiscard]] int GetMaxTargetsCount(bool terminable) const {
        return terminable ? 0 : usualContractSettings.maxTargetCount;
    }
    [[nodiscard]] std::uint32_t GetDeltaPricePerTarget() const {
        return usualContractSettings.addPricePercentPerTarget;
    }

    [[nodiscard]] const ContractSettings& Settings(bool terminable) const {
        return terminable ? terminableContractSettings
                          : static_cast<const ContractSettings&>(usualContractSettings);
    }
    [[nodiscard]] ContractSettings& Settings(bool terminable) {
        return terminable ? terminableContractSettings
                          : static_cast<ContractSettings&>(usualContractSettings);
    }

    UsualContractSettings usualContractSettings;
    ContractSettings terminableContractSettings;
    std::vector<int> additionalElementsIds;
    std::vector<ElementWeights> elementsWeights;
    int maxContractsCount = 1;
    int contractsUpdateTime = 100;
    std::vector<Weight2Range> ranges;
};
