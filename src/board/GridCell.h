#pragma once

#include "board/BaseObjectData.h"
#include "board/CellArray.h"
#include "board/GridCellState.h"
#include "board/NeighBors.h"
#include "platform/Event.h"
#include "platform/Sprite.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class BlockedObject;
class BombObject;
class DynamicClickBombObject;
class DynamicMatchBombObject;
class FallingObject;
class GridObject;
enum class GridSlot;
class Map;
class MatchGrid;
class MatchObject;
class OverlayObject;
class PFCell;
class Spawner;
class StaticMatchBombObject;
class UnderlayObject;

// One cell of the board. Its picture is the cell's own sprite; the objects standing in it are its
// children, each in its slot: one movable object (a piece, a click bomb or the falling item), an
// overlay above it, an underlay below it, a static match bomb and a blocker. A disabled cell is
// not part of the board.
class GridCell : public Sprite {
  public:
    GridCell() : Sprite("GridCell") {}
    ~GridCell() override;

    // Clears IsDisabled, stores the position and mode, starts an empty undo history, puts the
    // picture on the Base layer and builds the orthogonal neighbourhood.
    void Init(int row, int column, ::Column<GridCell>* gColumn, ::Row<GridCell>* gRow, GameMode mode);

    // Slots, found among the cell's children.
    [[nodiscard]] MatchObject* Match() const { return Scan().match; }
    [[nodiscard]] DynamicClickBombObject* DynamicClickBomb() const;
    [[nodiscard]] FallingObject* Falling() const;
    [[nodiscard]] DynamicMatchBombObject* DynamicMatchBomb() const; // carried by the piece
    // The piece if there is one, else the click bomb, else the falling item.
    [[nodiscard]] GridObject* DynamicObject() const;
    [[nodiscard]] OverlayObject* Overlay() const;
    [[nodiscard]] UnderlayObject* Underlay() const;
    [[nodiscard]] BlockedObject* Blocked() const;
    [[nodiscard]] StaticMatchBombObject* StaticMatchBomb() const;

    // Queries.
    [[nodiscard]] bool IsMatchable() const;
    [[nodiscard]] bool IsMixable() const;
    [[nodiscard]] bool IsDynamicFree() const;
    [[nodiscard]] bool IsDraggable() const;
    [[nodiscard]] bool HasBomb() const;
    [[nodiscard]] bool IsMatchObjectEquals(const GridCell* other) const;
    [[nodiscard]] bool HaveObjectWithID(int id) const;
    // The static bomb, else the dynamic bomb on the piece, else the click bomb.
    [[nodiscard]] BombObject* GetBomb() const;

    // Placing objects. SetObject tries the kinds in the order piece, overlay, underlay, static,
    // dynamic and click bomb, falling item, then disabled marker and blocker; an unknown id or a
    // booster id places nothing. The per-kind setters ignore a missing record; all but the
    // last two do nothing on a disabled or blocked cell.
    void SetObject(int id);
    void SetMatchObject(const MatchObjectData* data);
    void SetOverlay(const OverlayObjectData* data);
    void SetUnderlay(const UnderlayObjectData* data);
    void SetStaticMatchBomb(const StaticMatchBombObjectData* data);
    void SetDynamicMatchBomb(const DynamicMatchBombObjectData* data);
    void SetDynamicClickBomb(const DynamicClickBombObjectData* data);
    void SetFalling(const FallingObjectData* data);
    void SetDisabledObject(const BaseObjectData* data);
    void SetBlockedObject(const BaseObjectData* data);
    // Removes every object of the cell at once; IsDisabled stays as it is.
    void DestroyGridObjects();

    // Forwarding actions: each completes at once when there is nothing to act on.
    void CollectMatch(float delay, bool showEffect, bool fly, bool hitProtection, bool sideHitProtection,
                      bool showBombExplode, bool dragExplode, bool showWhirlWind, Action completeCallBack);
    void ExplodeBomb(float delay, bool playExplodeAnimation, bool whirlWind, bool sequenced, bool explodeDrag,
                     bool showCollectEffect, bool collectFly, Action completeCallBack);
    void MoveMatchAndCollect(GridCell* toCell, float delay, bool showEffect, bool fly, bool hitProtection,
                             bool showBombExplode, bool dragExplode, bool showWhirlWind,
                             Action completeCallBack);
    void ZoomMatch(Action completeCallBack);
    void PlayIddle();
    void DirectHitOverlay(Action completeCallBack);
    void SideHitOverlay(Action completeCallBack);
    void DirectHitUnderlay(Action completeCallBack);
    // Stops the movable object's movement and puts it back on the cell at scale 1.
    void CancelTween();

    [[nodiscard]] std::string ToString() const;
    // Side and corner sprites where the neighbour is missing or disabled.
    void CreateBorder();

    // Fill. The fill path runs from the first step to the spawner cell (empty for a spawner cell,
    // none without a path); a cell can receive something when it has a live spawner or its first
    // step holds a movable object.
    void CreateFillPath(Map& map, const std::vector<::Column<GridCell>*>& columns);
    [[nodiscard]] bool HaveFillPath() const;
    // Pulls one movable object in from the spawner or the first step of the path. While that
    // source's own object is still arriving it does nothing, and the callback is not called.
    void FillGrab(Action completeCallBack);
    // The object becomes the cell's movable object at once and then moves in.
    void GrabDynamicObject(GridObject* object, bool fast, Action completeCallBack);
    void MoveTween(GridObject* object, Action completeCallBack);
    void FastMoveTween(GridObject* object, Action completeCallBack);
    void MixJump(Vec3 position, Action completeCallBack);

    // Undo history of at most 5 snapshots, oldest first.
    void SaveUndoState();
    void PreviousUndoState();

    void onDestroy() override;

    int Row = 0;
    int Column = 0;
    ::Row<GridCell>* GRow = nullptr;
    ::Column<GridCell>* GColumn = nullptr;
    bool IsDisabled = false;
    bool PhysStep = false; // a movable object is travelling into the cell
    NeighBors Neighbors;
    std::vector<GridCellState> undoStates;
    GameMode gMode = GameMode::Play;
    PFCell* pfCell = nullptr;
    std::optional<std::vector<GridCell*>> fillPath;
    std::weak_ptr<Spawner> spawner;
    float _animationTime = 3; // base duration of a one-cell move: × 0.07 s per pitch
    Vec3 downPos;             // where the pointer went down on the cell
    MatchGrid* grid = nullptr;

    Event<GridCell*> PointerDownEvent;
    Event<GridCell*> DoubleClickEvent;
    Event<GridCell*> DragEnterEvent;

    static constexpr int MaxUndoStates = 5;

  private:
    // Every slot in one pass over the children.
    struct Slots {
        MatchObject* match = nullptr;
        DynamicClickBombObject* click = nullptr;
        FallingObject* falling = nullptr;
        OverlayObject* overlay = nullptr;
        UnderlayObject* underlay = nullptr;
        BlockedObject* blocked = nullptr;
        StaticMatchBombObject* staticBomb = nullptr;
    };
    // The slots, read again from the children only after they changed: the move search asks
    // every cell for its piece many times.
    [[nodiscard]] const Slots& Scan() const { return slotsVersion == ChildrenVersion() ? slots : Rescan(); }
    [[nodiscard]] const Slots& Rescan() const;
    void RemoveDynamicObject();
    [[nodiscard]] const BoardObjectsSet* Catalogue() const;
    [[nodiscard]] std::function<void(int)> TargetHandler() const;
    [[nodiscard]] Action ScoreHandler() const;
    void StartMove(GridObject* object, bool squash, Action completeCallBack);
    // Ends a move into the cell at once (its completion is not called) and clears PhysStep.
    void StopMove();
    void ShowCellPicture();

    std::string cellImage; // the picture to show again when a disabled cell is re-enabled
    std::optional<BoxCollider> hiddenCollider;
    // The move into the cell that runs: its stages, then the completion.
    void Squash();
    void EndMove();
    struct Move {
        Vec3 startLocal; // where the object stood in the cell when the move began
        bool vertical = false;
        bool squash = false;
    };
    Move move;
    Action moveComplete;
    std::weak_ptr<Node> movingObject; // what the running move brings in
    mutable Slots slots;
    mutable std::uint64_t slotsVersion = 0;
};
