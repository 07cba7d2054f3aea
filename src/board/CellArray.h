#pragma once

#include "board/MatchGroup.h"
#include "platform/Node.h"
#include "platform/Vec.h"

#include <memory>
#include <vector>

class Spawner;
class GridCell;
enum class SpawnerStyle;

// A fixed-length array of cells; reading outside the range yields none and writing there does
// nothing. Generic over the cell type, used with GridCell.
template <typename T> class GenInd {
  public:
    explicit GenInd(int length) : cells(length > 0 ? length : 0, nullptr), Length(length > 0 ? length : 0) {}

    [[nodiscard]] bool ok(int index) const { return index >= 0 && index < Length; }
    [[nodiscard]] T* operator[](int index) const { return ok(index) ? cells[index] : nullptr; }
    void Set(int index, T* cell) {
        if (ok(index)) cells[index] = cell;
    }

    std::vector<T*> cells;
    int Length = 0;
};

// One line of cells (a row or a column) with the line operations of bombs and match search.
template <typename T> class CellArray : public GenInd<T> {
  public:
    using GenInd<T>::GenInd;

    // The cells, in index order, that hold a movable object.
    [[nodiscard]] std::vector<T*> GetDynamicArea() const {
        std::vector<T*> out;
        for (T* c : this->cells)
            if (c && !c->IsDynamicFree()) out.push_back(c);
        return out;
    }
    // The first cell from the start that holds a movable object or could receive one.
    [[nodiscard]] T* GetMinDynamic() const {
        for (T* c : this->cells)
            if (IsDynamicPlace(c)) return c;
        return nullptr;
    }
    [[nodiscard]] T* GetMaxDynamic() const {
        for (auto it = this->cells.rbegin(); it != this->cells.rend(); ++it)
            if (IsDynamicPlace(*it)) return *it;
        return nullptr;
    }
    // Midpoint of the world positions of the two ends; the zero vector when there are none.
    [[nodiscard]] Vec3 GetDynamicCenter() const {
        T* a = GetMinDynamic();
        T* b = GetMaxDynamic();
        if (a && b) return Vec3::Lerp(a->GetPosition(), b->GetPosition(), 0.5f);
        if (a) return a->GetPosition();
        if (b) return b->GetPosition();
        return {};
    }

    // Runs of at least minMatches equal matchable pieces in scan order. Each is handed to `found`
    // in `group`, which is made anew for each: the search of every frame allocates nothing.
    template <typename F> void ForEachMatch(int minMatches, MatchGroup& group, F&& found) const {
        const auto& c = this->cells;
        const int n = this->Length;
        if (n == 0) return;
        // A run is kept as its first index and length; a group is only made for a run long enough.
        auto keep = [&](int first, int length) {
            if (length < minMatches) return;
            group.Reset();
            for (int k = first; k < first + length; ++k)
                group.Add(c[k]);
            found(group);
        };
        int first = 0;
        int length = 1;
        for (int i = 1; i < n; ++i) {
            T* last = c[i - 1];
            if (c[i] && last && c[i]->IsMatchable() && c[i]->IsMatchObjectEquals(last) &&
                last->IsMatchable()) {
                ++length;
                if (i == n - 1) keep(first, length);
            } else {
                keep(first, length);
                first = i;
                length = 1;
            }
        }
    }

  private:
    static bool IsDynamicPlace(const T* c) {
        return c && (!c->IsDynamicFree() || (!c->Blocked() && !c->IsDisabled));
    }
};

template <typename T> class Row : public CellArray<T> {
  public:
    using CellArray<T>::CellArray;

    [[nodiscard]] T* GetLeftDynamic() const { return this->GetMinDynamic(); }
    [[nodiscard]] T* GetRightDynamic() const { return this->GetMaxDynamic(); }
    // The whirlwind across the row (bombs).
    void CreateWestWind() const;
};

template <typename T> class Column : public CellArray<T> {
  public:
    using CellArray<T>::CellArray;

    [[nodiscard]] T* GetTopDynamic() const { return this->GetMinDynamic(); }
    [[nodiscard]] T* GetBottomDynamic() const { return this->GetMaxDynamic(); }
    // Places the spawner above the column that feeds its top cell (how is up to the style), under
    // container with the given local scale; no spawner when the style finds no cell to feed.
    void CreateTopSpawner(const Template& spawnerTemplate, SpawnerStyle style, Vec3 scale, Node* container);
    // The whirlwind along the column (bombs).
    void CreateNordWind() const;

    std::weak_ptr<Spawner> Spawn;
};

template <> void Row<GridCell>::CreateWestWind() const;
template <>
void Column<GridCell>::CreateTopSpawner(const Template& spawnerTemplate, SpawnerStyle style, Vec3 scale,
                                        Node* container);
template <> void Column<GridCell>::CreateNordWind() const;
