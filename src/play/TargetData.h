#pragma once

#include "platform/Event.h"

#include <memory>
#include <string>
#include <vector>

class BoardObjectsSet;

// One goal of a play: collect NeedCount objects of kind ID. CurrCount may run past NeedCount;
// both stay at 0 or above.
class TargetData {
  public:
    TargetData(int id, int needCount) : ID(id), NeedCount(needCount < 0 ? 0 : needCount) {}
    TargetData(const TargetData&) = delete;
    TargetData& operator=(const TargetData&) = delete;

    void IncCurrCount() { SetCurrCount(CurrCount + 1); }
    void IncCurrCount(int inccount) { SetCurrCount(CurrCount + inccount); }
    void SetCurrCount(int newCount);
    void IncNeedCount(int incCount) { SetNeedCount(NeedCount + incCount); }
    void SetNeedCount(int newCount);

    [[nodiscard]] bool Achieved() const { return CurrCount >= NeedCount; }
    // The interface picture of the catalogue object with this id; empty when none has it.
    [[nodiscard]] std::string GetImage(const BoardObjectsSet& set) const;
    // Same kind and need, nothing collected, no listeners.
    [[nodiscard]] std::shared_ptr<TargetData> Duplicate() const;

    int ID = 0;
    int NeedCount = 0;
    int CurrCount = 0;
    // Raised with the target when NeedCount or CurrCount really changes.
    Event<TargetData&> ChangeCountEvent;
};

// The targets of a play by object id, kept in the order they were added (catalogue order), which
// is also the order the counters are shown in.
class TargetTable {
  public:
    // Adds a target, or returns the one already held for the id.
    TargetData& Add(int id, int needCount);
    [[nodiscard]] TargetData* Find(int id) const;
    [[nodiscard]] bool Contains(int id) const { return Find(id) != nullptr; }
    [[nodiscard]] size_t Count() const { return list.size(); }
    [[nodiscard]] bool Empty() const { return list.empty(); }
    void Clear() { list.clear(); }
    // Every target achieved (true when there are none).
    [[nodiscard]] bool AllAchieved() const;

    [[nodiscard]] auto begin() const { return list.begin(); }
    [[nodiscard]] auto end() const { return list.end(); }

  private:
    std::vector<std::shared_ptr<TargetData>> list;
};
