#pragma once

#include "board/BaseObjectData.h"
#include "board/CellArray.h"
#include "board/CellsGroup.h"
#include "board/GridCellState.h"
#include "board/Spawner.h"
#include "platform/Node.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class BoardObjectsSet;
class GridCell;
class LevelConstructSet;
class Map;

// How the board refills: a step move with a landing squash, or a plain fast move.
enum class FillType { Step = 0, Fast = 1 };

// The rectangular board of cells built from a level layout, centred on its container with row 0
// at the top. It knows its cells as one list (row by row from the top), as rows and as
// columns, and performs the first fill of a level so that it starts without ready-made lines.
class MatchGrid : public Node {
  public:
    // Builds the cells under a new grid node in `parent` and places the layout's objects.
    // cellSize is the size of one cell (the cell template's collision box).
    static std::shared_ptr<MatchGrid> Create(const LevelConstructSet& lcSet, const BoardObjectsSet& goSet,
                                             Node* parent, int sortingOrder, GameMode gMode,
                                             Vec2 cellSize = {1, 1});
    MatchGrid(const LevelConstructSet& lcSet, const BoardObjectsSet& goSet, Node* parent, int sortingOrder,
              GameMode gMode, Vec2 cellSize);
    ~MatchGrid() override;

    // The grid constructed last.
    [[nodiscard]] static MatchGrid* Instance() { return instance; }

    // Cells by (row, column); none outside the grid.
    [[nodiscard]] GridCell* operator()(int row, int column) const;
    [[nodiscard]] bool ok(int row, int column) const {
        return row >= 0 && row < vertSize && column >= 0 && column < horSize;
    }
    [[nodiscard]] ::Row<GridCell>* GetRow(int row) const;
    [[nodiscard]] ::Column<GridCell>* GetColumn(int column) const;

    // Queries, in Cells order.
    [[nodiscard]] bool NoPhys() const;
    // Empty, open cells; with withPath only those that can receive something now.
    [[nodiscard]] std::vector<GridCell*> GetFreeCells(bool withPath) const;
    // The same into a list the caller keeps, so that a fill every frame reuses its room.
    void GetFreeCells(bool withPath, std::vector<GridCell*>& out) const;
    [[nodiscard]] bool HasFreeCells(bool withPath) const;
    [[nodiscard]] std::vector<GridCell*> GetAllByID(int id) const;
    // Up to count random cells holding a piece with neither overlay nor underlay.
    [[nodiscard]] std::vector<GridCell*> GetRandomMatch(int count) const;
    // The first cell with a bomb that holds no piece or a piece that can match.
    [[nodiscard]] GridCell* GetBomb() const;
    [[nodiscard]] std::vector<GridCell*> GetBottomDynCells() const;

    // First fill from the spawn controller; with noMatches the lines of three are broken.
    void FillGrid(bool noMatches);
    void RemoveMatches();

    // Snapshots: one state per cell in Cells order. LoadState refuses a list of the wrong length.
    [[nodiscard]] std::vector<GridCellState> GetState() const;
    bool LoadState(const std::vector<GridCellState>* states);

    // Writes the number of grid objects under the container to the log.
    void CalcObjects() const;

    // The cells at exactly chessboard distance radius (top row, right column, bottom row, left
    // column, each cell once); radius 0 is the cell itself.
    [[nodiscard]] CellsGroup GetWave(GridCell* cell, int radius) const;
    // Waves 1 … radius, without the centre.
    [[nodiscard]] CellsGroup GetAroundArea(GridCell* cell, int radius) const;

    // Spawners for every column, left to right, then the path-search map and every cell's fill
    // path. Run once the starting objects are in place (after the fill or a restore).
    void CreateSpawners(const Template& spawnerTemplate, SpawnerStyle style, Vec3 scale, Node* container);
    void CreateFillPaths();
    // Every cell's outline (CreateBorder).
    void CreateBorders();
    [[nodiscard]] Map* PFMap() const { return pfMap.get(); }

    void onDestroy() override;

    const BoardObjectsSet* goSet = nullptr;
    const LevelConstructSet* lcSet = nullptr;
    Node* parent = nullptr; // the container: the layout's scale goes on it
    int sortingOrder = 0;
    GameMode gMode = GameMode::Play;
    int vertSize = 0;
    int horSize = 0;
    std::vector<GridCell*> Cells;
    std::vector<std::unique_ptr<::Row<GridCell>>> Rows;
    std::vector<std::unique_ptr<::Column<GridCell>>> Columns;
    Vec2 cellSize{1, 1};
    float xStep = 0;
    float yStep = 0;
    float yStart = 0;
    float cOffset = 0;
    float yOffset = 0;

    // What the board supplies: its handlers for collected targets and score, its fill settings
    // and the whirlwind effect of bombs. Empty handlers are skipped.
    std::function<void(int)> TargetCollectHandler;
    Action ScoreCollectHandler;
    FillType fillType = FillType::Step;
    std::function<float(float)> arcCurve; // landing squash over 0 … 1; none means no squash
    std::function<void(const CellArray<GridCell>& line, bool vertical)> CreateWhirlwind;
    // Where collected pieces fly (the parts piece to its own counter), and the curve over 0 … 1
    // that jolts a piece caught in a blast. Without them a piece flies nowhere and is not jolted.
    std::function<Vec3()> FlyTarget;
    std::function<Vec3()> PartsFlyTarget;
    std::function<float(float)> explodeCurve;
    // Pictures of the board's outline (CreateBorder), each drawn over the whole cell.
    struct BorderSprites {
        std::string top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight;
    } borderSprites;

    // Handlers for the objects of the grid that reach the board's current handlers when they
    // fire, and nothing once the grid is gone.
    [[nodiscard]] std::function<void(int)> TargetCollectForwarder();
    [[nodiscard]] Action ScoreCollectForwarder();

    // One horizontal cell pitch in world units: the reference distance of moves and drags.
    static inline float MaxDragDistance = 1;

  private:
    void AddRow();
    void Build();

    std::unique_ptr<Map> pfMap;
    static inline MatchGrid* instance = nullptr;
};
