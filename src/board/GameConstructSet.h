#pragma once

#include "board/BaseObjectData.h"
#include "board/BoardObjectsSet.h"
#include "board/LevelConstructSet.h"
#include "platform/Event.h"

#include <memory>
#include <vector>

// A gift of lives, coins and boosters kept with the level list; nothing in the game reads it.
class GiftConstruct {
  public:
    void SetLife(int value);
    void SetCoins(int value);
    void AddBooster(int boosterId);
    void RemoveBooster(int boosterId);

    // Raised after any change.
    Event<> ChangeEvent;
    int life = 0;
    int coins = 0;
    std::vector<int> boosters;
};

// The level list: the object catalogue and the layouts in play order. Both are content, held
// read-only.
class GameConstructSet : public BaseScriptable {
  public:
    [[nodiscard]] const BoardObjectsSet* GOSet() const { return gOSet.get(); }
    [[nodiscard]] int LevelCount() const { return static_cast<int>(levelSets.size()); }
    // The layout at index `level`; an index outside the list gives the last layout. Null only
    // for an empty list.
    [[nodiscard]] const LevelConstructSet* GetLevelConstructSet(int level) const;
    [[nodiscard]] bool InRange(int level) const { return level >= 0 && level < LevelCount(); }

    std::shared_ptr<const BoardObjectsSet> gOSet;
    std::vector<std::shared_ptr<const LevelConstructSet>> levelSets;
    GiftConstruct gift;
};
