#pragma once

#include "platform/Event.h"

#include <string>

class BoardObjectsSet;

// A quantity of one object kind. The count is kept at 0 or above by every change; a copy has
// the same id and count but none of the original's listeners.
class ObjectsSetData {
  public:
    ObjectsSetData() = default;
    ObjectsSetData(int id, int count) : id(id), count(count) {}
    ObjectsSetData(const ObjectsSetData& other) : id(other.id), count(other.count) {}
    ObjectsSetData& operator=(const ObjectsSetData& other) {
        id = other.id;
        count = other.count;
        return *this;
    }

    [[nodiscard]] int ID() const { return id; }
    [[nodiscard]] int Count() const { return count; }

    // Clamps at 0; raises ChangeEvent with the new count only when it really changed.
    void SetCount(int newCount);
    void IncCount() { SetCount(AddClamped(count, 1)); }
    void DecCount() { SetCount(AddClamped(count, -1)); }

    // The interface picture of the piece kind with this id; empty when it is not a piece kind.
    [[nodiscard]] std::string GetImage(const BoardObjectsSet& set) const;
    // For log lines only.
    [[nodiscard]] std::string ToString() const;

    // a + b held inside the int range, so that stored extremes cannot overflow a sum.
    [[nodiscard]] static int AddClamped(int a, int b);

    Event<int> ChangeEvent;
    int id = 0;
    int count = 0;
};
