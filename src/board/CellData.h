#pragma once

// One entry of a layout's cell lists: the object kind to place and where. Row 0 is the top row,
// column 0 the left column. Fixed once made.
class CellData {
  public:
    CellData(int id, int row, int column) : id(id), row(row), column(column) {}

    [[nodiscard]] int ID() const { return id; }
    [[nodiscard]] int Row() const { return row; }
    [[nodiscard]] int Column() const { return column; }

    // Two entries denote the same position whatever their kinds.
    [[nodiscard]] bool SamePosition(const CellData& other) const {
        return row == other.row && column == other.column;
    }
    [[nodiscard]] bool operator==(const CellData& other) const { return SamePosition(other); }

  private:
    int id = 0;
    int row = 0;
    int column = 0;
};
