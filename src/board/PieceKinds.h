#pragma once

#include <optional>
#include <vector>

class GridCell;
class MatchGrid;

// The board's pieces as plain values by (row, column), read from the cells once per search: the
// move search looks at each cell many times, and a value is cheaper to read than a cell.
class PieceKinds {
  public:
    struct Kind {
        GridCell* cell = nullptr;
        int id = 0; // the piece's kind, 0 without a piece
        bool matchable = false;
        bool draggable = false;
    };
    // The swap of a possible move: the giver's piece goes to the slot.
    struct Swap {
        GridCell* slot = nullptr;
        GridCell* giver = nullptr;
    };

    void Fill(const MatchGrid& grid);
    // A blank kind outside the board.
    [[nodiscard]] const Kind& operator()(int row, int column) const {
        return row >= 0 && row < rows && column >= 0 && column < columns ? kinds[row * columns + column]
                                                                         : blank;
    }
    // The cell `along` a line: a row when across, else a column.
    [[nodiscard]] const Kind& OnLine(bool across, int line, int along) const {
        return across ? (*this)(line, along) : (*this)(along, line);
    }
    // The first cell of a row (across) or column, and the step from one of its cells to the next.
    [[nodiscard]] const Kind* LineStart(bool across, int line) const {
        return kinds.data() + (across ? line * columns : line);
    }
    [[nodiscard]] int Step(bool across) const { return across ? 1 : columns; }
    // Whether one swap turns two equal pieces of a line, at `first` and `last` (side by side, or
    // one apart), into a line of three. Across, the slot left of the pair is tried before the
    // one on its right; down a column, the slot below comes before the one above. Around a slot
    // the givers are tried on the line before it, the line after it, then beyond it on the line.
    [[nodiscard]] std::optional<Swap> SwapCompleting(bool across, int line, int first, int last) const;

    int rows = 0;
    int columns = 0;

  private:
    std::vector<Kind> kinds;
    Kind blank;
};
