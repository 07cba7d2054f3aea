#pragma once

#include "board/BaseObjectData.h"
#include "board/CellData.h"
#include "board/MissionConstruct.h"

#include <memory>
#include <vector>

// One level layout: grid size, spacing and scale, the cells that start with a special object,
// and the level's own mission. Content rules (kept by the loader): a blocked or disabled position
// is listed nowhere else, a position is in at most one of featuredCells and fallingCells, and
// overlayCells and underlayCells hold at most one entry per position each.
class LevelConstructSet : public BaseScriptable {
  public:
    LevelConstructSet();

    // Gives the layout a default mission when it has none and routes the mission's SaveEvent to
    // SetAsDirty.
    void OnEnable();

    [[nodiscard]] int VertSize() const { return vertSize; }
    [[nodiscard]] int HorSize() const { return horSize; }
    [[nodiscard]] float DistX() const { return distX; }
    [[nodiscard]] float DistY() const { return distY; }
    [[nodiscard]] float Scale() const { return scale; }
    // Authoring value only: the board picks its background at random.
    [[nodiscard]] int BackGround() const { return backGroundNumber; }

    int vertSize = 8;
    int horSize = 8;
    float distX = 0;
    float distY = 0;
    float scale = 1.4f;
    int backGroundNumber = 0;
    std::unique_ptr<MissionConstruct> levelMission;
    std::vector<CellData> blockedCells;
    std::vector<CellData> disabledCells;
    std::vector<CellData> featuredCells;
    std::vector<CellData> fallingCells;
    std::vector<CellData> overlayCells;
    std::vector<CellData> underlayCells;

  private:
    Connection missionSave;
};
