#pragma once

#include "platform/Event.h"
#include "platform/SingleInstance.h"
#include "platform/Sprite.h"
#include "platform/input/Input.h"

#include <functional>

class GridCell;

// Keyboard play on the board: the arrows move a visible cursor from cell to cell; Select (Space
// or Enter) presses the cell under it, as a finger would: its piece is picked up (or an armed
// booster strikes there), and an arrow then swaps the picked piece with that neighbour through
// the same path as a drag. Select again puts the piece down. The cursor shows from the first key.
class KeyboardCursor : public Sprite, public SingleInstance<KeyboardCursor> {
  public:
    KeyboardCursor();
    ~KeyboardCursor() override;

    void awake() override;
    void lateUpdate() override;
    void onDestroy() override;

    void OnKey(Key key);
    [[nodiscard]] GridCell* Cell() const;

    int row = 0;
    int column = 0;
    bool picked = false;
    // Whether keys go to the board now (the scene says no while a window is open).
    std::function<bool()> Enabled;

  private:
    // A cursor left on a disabled or blocked cell goes to the first playable one.
    void StartOnPlayableCell();
    void Move(int dRow, int dColumn);
    void Select();
    void SwapWith(GridCell* neighbour);
    [[nodiscard]] static bool BoardTakesInput();

    Connection keys;
};
