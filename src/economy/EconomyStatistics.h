#pragma once

#include "board/ObjectSetCollection.h"

// Where the economy books its business for the game's statistics: each piece a plant delivers,
// each block sold or utilized with the coins it brought (negative for utilizing). The statistics
// of the game implement it and install themselves with SetEconomyStatistics; without one nothing
// is booked.
class EconomyStatistics {
  public:
    virtual ~EconomyStatistics() = default;
    virtual void AddRecycledItems(const ObjectsSetData& item) = 0;
    virtual void AddSelledItems(const ObjectsSetData& item, float coins) = 0;
    virtual void AddUtilizedItems(const ObjectsSetData& item, float coins) = 0;
};

// The installed statistics; null when there are none.
[[nodiscard]] EconomyStatistics* EconomyStats();
void SetEconomyStatistics(EconomyStatistics* statistics);

// Keeps every entry in memory, in the form the game's statistics store them (tests, tools).
class RecordingStatistics : public EconomyStatistics {
  public:
    void AddRecycledItems(const ObjectsSetData& item) override;
    void AddSelledItems(const ObjectsSetData& item, float coins) override;
    void AddUtilizedItems(const ObjectsSetData& item, float coins) override;

    ObjectSetCollection recycled;
    ObjectSetCollection selled;
    ObjectSetCollection utilized;
    float sellCoins = 0;
    float utilizeCoins = 0;
    int entries = 0; // calls of any kind
};
