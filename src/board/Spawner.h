#pragma once

#include "platform/Node.h"

#include <memory>

class GridCell;
class MatchObject;

// Where the spawners of the columns go: above the top cell that can take pieces (AllEnabled
// keeps it level with the first row, AllEnabledAlign puts it above that cell), or only on columns
// whose first cell is open (DisabledAligned).
enum class SpawnerStyle { AllEnabled = 0, AllEnabledAlign = 1, DisabledAligned = 2 };

// Sits above one column and makes new pieces for the cell it feeds, drawing their kinds from
// the spawn controller (any kind of the catalogue when there is none).
class Spawner : public Node {
  public:
    Spawner() : Node("Spawner") {}

    // A new free-standing piece at the spawner, or none (the supply is exhausted, or the kind
    // handed out is not a piece kind).
    std::shared_ptr<MatchObject> Get();

    std::weak_ptr<GridCell> gridCell; // the cell it feeds
    std::weak_ptr<MatchObject> lastSpawned;
    float fadeInTime = 0.12f;

  private:
    void FadeIn(const std::shared_ptr<MatchObject>& piece);
};
