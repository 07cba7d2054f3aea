/*
 * Lets the keyboard play the board by turning keys into the calls a finger would cause. OnKey
 * receives each key, and either moves the cursor or, while a piece is picked, swaps that piece
 * with the neighbour in the arrow's direction. Presses and swaps go through GridCellInput, so the
 * board sees the same messages as from a touch. The position is kept as row and column and looked
 * up in the current grid on each use, so no cell pointer is held between keys.
 */
#include "board/KeyboardCursor.h"

#include "board/GridCell.h"
#include "board/GridCellInput.h"
#include "board/MatchGrid.h"
#include "board/SortingOrder.h"
#include "board/TouchManager.h"
#include "board/TouchPad.h"

#include <algorithm>

KeyboardCursor::KeyboardCursor() : Sprite("KeyboardCursor", "art/board/effects/cursor.svg") {
    sortingOrder = SortingOrder::MainExplode + 1;
    visible = false;
}

KeyboardCursor::~KeyboardCursor() = default;

void KeyboardCursor::awake() {
    // A second cursor destroys itself before it subscribes, so one key press is not handled twice.
    if (!RegisterInstance(this)) {
        Destroy();
        return;
    }
    if (auto* input = Input::Instance()) keys = input->KeyEvent.Subscribe([this](Key k) { OnKey(k); });
}

void KeyboardCursor::onDestroy() {
    keys.Reset();
    UnregisterInstance();
}

GridCell* KeyboardCursor::Cell() const {
    auto* grid = MatchGrid::Instance();
    return grid ? (*grid)(row, column) : nullptr;
}

bool KeyboardCursor::BoardTakesInput() {
    auto* pad = TouchPad::Instance();
    return pad && pad->TouchActivity();
}

void KeyboardCursor::lateUpdate() {
    GridCell* c = Cell();
    // Hiding the cursor here also makes the next key count as the first one again, which runs
    // StartOnPlayableCell on the grid that is there by then.
    if (!c) {
        visible = false;
        return;
    }
    SetPosition(c->GetPosition());
    localScale = c->LossyScale();
    if (auto* grid = MatchGrid::Instance()) size = grid->cellSize * 1.06f;
    // A picked piece shows as a green frame.
    color = picked ? Color{0.55f, 1, 0.55f, 1} : Color{1, 1, 1, 1};
}

void KeyboardCursor::OnKey(Key key) {
    if (Enabled && !Enabled()) return;
    if (!MatchGrid::Instance()) return;
    const bool first = !visible;
    visible = true;
    if (first) StartOnPlayableCell();
    // The first key only shows where the cursor is.
    if (first && key != Key::Select) return;
    switch (key) {
    case Key::Left:
        Move(0, -1);
        break;
    case Key::Right:
        Move(0, 1);
        break;
    case Key::Up:
        Move(-1, 0);
        break;
    case Key::Down:
        Move(1, 0);
        break;
    case Key::Select:
        Select();
        break;
    default:
        break;
    }
}

void KeyboardCursor::StartOnPlayableCell() {
    GridCell* c = Cell();
    if (c && !c->IsDisabled && !c->Blocked()) return;
    auto* grid = MatchGrid::Instance();
    // The first cell in grid order that holds something to play with.
    for (GridCell* cell : grid->Cells)
        if (cell && !cell->IsDisabled && !cell->Blocked() && cell->Match()) {
            row = cell->Row;
            column = cell->Column;
            return;
        }
}

void KeyboardCursor::Move(int dRow, int dColumn) {
    GridCell* c = Cell();
    if (picked && c) {
        // The arrow gives one non-zero step, so its sign alone names the neighbour: (0, -1) gives
        // Left. At the edge the neighbour is null, SwapWith returns at once and the piece stays
        // picked.
        GridCell* n = dRow < 0      ? c->Neighbors.Top
                      : dRow > 0    ? c->Neighbors.Bottom
                      : dColumn < 0 ? c->Neighbors.Left
                                    : c->Neighbors.Right;
        SwapWith(n);
        return;
    }
    auto* grid = MatchGrid::Instance();
    // Disabled cells are not part of the board: the cursor steps over them.
    for (int r = row + dRow, col = column + dColumn; grid->ok(r, col); r += dRow, col += dColumn) {
        GridCell* next = (*grid)(r, col);
        if (next && !next->IsDisabled) {
            row = r;
            column = col;
            return;
        }
    }
}

void KeyboardCursor::Select() {
    GridCell* c = Cell();
    if (!c || !BoardTakesInput()) return;
    TouchPadEventArgs args;
    args.wPos = c->GetPosition();
    GridCellInput input(*c);
    if (picked) {
        picked = false;
        input.PointerUp(args);
        return;
    }
    input.PointerDown(args);
    // The board may take the press itself (an armed booster, a click bomb): then it was a tap.
    auto* tm = TouchManager::Instance();
    // The press counts as a pick-up only when the touch manager holds a draggable that came from
    // this very cell.
    const bool holding = tm && tm->HasDraggable() && tm->Source == c;
    if (holding && BoardTakesInput()) {
        picked = true;
        return;
    }
    // The piece was taken but the board has stopped accepting input meanwhile, so it is released
    // at once instead of staying held.
    if (holding) input.PointerUp(args);
}

void KeyboardCursor::SwapWith(GridCell* neighbour) {
    if (!neighbour || !BoardTakesInput()) return;
    picked = false;
    GridCellInput::DragEnterMessage(*neighbour);
    // The cursor goes along with the piece.
    if (neighbour->grid) {
        row = neighbour->Row;
        column = neighbour->Column;
    }
}
