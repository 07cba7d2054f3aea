#pragma once

#include "board/BaseObjectData.h"

#include <string>
#include <vector>

// The object catalogue: every kind of board object and the fixed id scheme by which the whole
// game names them. Stored data (contracts, storage, snapshots) holds these ids, so they are
// derived from list positions only, never typed by authors. Lookups return null for unknown ids.
class BoardObjectsSet : public BaseScriptable {
  public:
    static constexpr int DisabledID = 1;
    static constexpr int FirstBlockedID = 100;
    static constexpr int FirstMatchID = 999; // also the "parts" piece of the economy
    static constexpr int FirstOverlayID = 100000;
    static constexpr int FirstUnderlayID = 200000;
    static constexpr int FirstBoosterID = 300000;
    static constexpr int StaticMatchBombFirstID = 400000;
    static constexpr int DynamicMatchBombFirstID = 400010;
    static constexpr int DynamicClickBombFirstID = 400020;
    static constexpr int FallingID = 500000;

    // Assigns every id from list positions and sets the bomb directions.
    void AssignIds();

    // Recognised by range; 999 lies in the blocker range but is a piece, so lookups that decide
    // what an id is try the pieces first.
    [[nodiscard]] static bool IsBlockedObject(int id) { return id >= 100 && id < 1000; }
    [[nodiscard]] static bool IsDisabledObject(int id) { return id == DisabledID; }
    [[nodiscard]] static bool IsFallingObjectID(int id) { return id == FallingID; }

    // Families.
    [[nodiscard]] const std::vector<MatchObjectData>& MatchObjects() const { return matchObjects; }
    [[nodiscard]] const std::vector<BaseObjectData>& BlockedObjects() const { return blockedObjects; }
    [[nodiscard]] const std::vector<OverlayObjectData>& OverlayObjects() const { return overlayObjects; }
    [[nodiscard]] const std::vector<UnderlayObjectData>& UnderlayObjects() const { return underlayObjects; }
    [[nodiscard]] const std::vector<BoosterObjectData>& BoosterObjects() const { return boosterObjects; }
    // Vertical, horizontal, radial.
    [[nodiscard]] std::vector<const StaticMatchBombObjectData*> StaticMatchBombObjects() const;
    [[nodiscard]] std::vector<const DynamicMatchBombObjectData*> DynamicMatchBombObjects() const;
    [[nodiscard]] std::vector<const DynamicClickBombObjectData*> DynamicClickBombObjects() const;
    [[nodiscard]] const FallingObjectData& FallingObject() const { return fallingObject; }
    [[nodiscard]] const BaseObjectData& Disabled() const { return disabledObject; }
    // Built afresh on each call: overlays, underlays, pieces, then the falling item, each only
    // when it may be a target.
    [[nodiscard]] std::vector<const BaseObjectData*> TargetObjects() const;
    [[nodiscard]] int RegularLength() const { return static_cast<int>(matchObjects.size()); }

    // Lookups by id.
    [[nodiscard]] const MatchObjectData* GetMainObject(int id) const;
    [[nodiscard]] const OverlayObjectData* GetOverlayObject(int id) const;
    [[nodiscard]] const UnderlayObjectData* GetUnderlayObject(int id) const;
    [[nodiscard]] const BaseObjectData* GetBlockedObject(int id) const;
    [[nodiscard]] const BoosterObjectData* GetBoosterObject(int id) const;
    [[nodiscard]] const StaticMatchBombObjectData* GetStaticMatchBombObject(int id) const;
    [[nodiscard]] const DynamicMatchBombObjectData* GetDynamicMatchBombObject(int id) const;
    [[nodiscard]] const DynamicClickBombObjectData* GetDynamicClickBombObject(int id) const;
    [[nodiscard]] const StaticMatchBombObjectData* GetStaticMatchBombObject(BombDir dir) const;
    [[nodiscard]] const DynamicMatchBombObjectData* GetDynamicMatchBombObject(BombDir dir) const;
    [[nodiscard]] const DynamicClickBombObjectData* GetDynamicClickBombObject(BombDir dir) const;
    // Any record: id 1 is always the disabled marker; otherwise pieces, overlays, underlays,
    // blockers, static, dynamic and click bombs, boosters and last the falling item.
    [[nodiscard]] const BaseObjectData* GetObject(int id) const;

    [[nodiscard]] bool ContainID(int id) const;
    [[nodiscard]] bool ContainMatchID(int id) const { return GetMainObject(id) != nullptr; }
    [[nodiscard]] bool ContainOverlayID(int id) const { return GetOverlayObject(id) != nullptr; }
    [[nodiscard]] bool ContainUnderlayID(int id) const { return GetUnderlayObject(id) != nullptr; }
    [[nodiscard]] bool ContainBoosterID(int id) const { return GetBoosterObject(id) != nullptr; }
    [[nodiscard]] bool ContainStaticMatchBombID(int id) const {
        return GetStaticMatchBombObject(id) != nullptr;
    }
    [[nodiscard]] bool ContainDynamicMatchBombID(int id) const {
        return GetDynamicMatchBombObject(id) != nullptr;
    }
    [[nodiscard]] bool ContainDynamicClickBombID(int id) const {
        return GetDynamicClickBombObject(id) != nullptr;
    }
    [[nodiscard]] bool ContainBlockedID(int id) const { return GetBlockedObject(id) != nullptr; }
    [[nodiscard]] bool ContainTargetID(int id) const;

    // `count` pieces drawn independently and uniformly (repeats allowed); empty for count <= 0.
    [[nodiscard]] std::vector<const MatchObjectData*> GetMainRandomObjects(int count) const;

    // The background at index wrapped into range (negative indexes count from the end); empty
    // when there are none.
    [[nodiscard]] const std::string& BackGround(int index) const;
    [[nodiscard]] int BackGroundsCount() const { return static_cast<int>(backGrounds.size()); }
    [[nodiscard]] const std::string& DisabledCellSprite() const { return disabledObject.ObjectImage; }

    std::vector<std::string> backGrounds;
    // The two cell templates of the checkerboard, named by their cell pictures.
    std::string gridCellOdd;
    std::string gridCellEven;
    std::string gridCellDisabledSprite;
    MatchObjectData disabledObject;
    std::vector<BaseObjectData> blockedObjects;
    std::vector<MatchObjectData> matchObjects;
    std::vector<OverlayObjectData> overlayObjects;
    std::vector<UnderlayObjectData> underlayObjects;
    StaticMatchBombObjectData staticMatchBombObjectVertical;
    StaticMatchBombObjectData staticMatchBombObjectHorizontal;
    StaticMatchBombObjectData staticMatchBombObjectRadial;
    DynamicMatchBombObjectData dynamicMatchBombObjectVertical;
    DynamicMatchBombObjectData dynamicMatchBombObjectHorizontal;
    DynamicMatchBombObjectData dynamicMatchBombObjectRadial;
    DynamicClickBombObjectData dynamicClickBombObjectVertical;
    DynamicClickBombObjectData dynamicClickBombObjectHorizontal;
    DynamicClickBombObjectData dynamicClickBombObjectRadial;
    std::vector<BoosterObjectData> boosterObjects;
    FallingObjectData fallingObject;
};
