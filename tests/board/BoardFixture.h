#pragma once

#include "board/BoardObjectsSet.h"
#include "board/GridCell.h"
#include "board/LevelConstructSet.h"
#include "board/MatchGrid.h"
#include "board/SpawnController.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Ids of the test catalogue.
namespace kind {
constexpr int A = 999, B = 1000, C = 1001, D = 1002, E = 1003, F = 1004;
constexpr int Blocker = 100;
constexpr int BlockingOverlay = 100000; // two protection pictures, blocks matches
constexpr int Overlay = 100001;         // does not block matches
constexpr int Underlay = 200000;        // one protection picture
constexpr int Booster = 300000;
constexpr int StaticV = 400000, StaticH = 400001, StaticR = 400002;
constexpr int DynamicV = 400010, DynamicH = 400011, DynamicR = 400012;
constexpr int ClickV = 400020, ClickH = 400021, ClickR = 400022;
constexpr int Falling = 500000;
} // namespace kind

// (row, column) of each cell, in order; (−1, −1) for a missing one.
using Pos = std::pair<int, int>;
inline std::vector<Pos> Positions(const std::vector<GridCell*>& cells) {
    std::vector<Pos> out;
    for (const GridCell* c : cells)
        out.emplace_back(c ? c->Row : -1, c ? c->Column : -1);
    return out;
}

// Six piece kinds A … F (999 … 1004, all possible targets), one blocker, a blocking and a plain
// overlay, an underlay, all bombs, one booster and the falling item (a possible target).
std::shared_ptr<BoardObjectsSet> MakeCatalogue(int pieceKinds = 6);

// A board built from a picture: rows separated by '/', one character per cell.
//   A … F  a piece of that kind        a … f  the same piece under a match-blocking overlay
//   #      a blocker                   .      an open empty cell
//   x      a disabled cell
// Cells are 1 × 1 with no gaps and the container is not scaled, so a pitch is one unit.
class BoardTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    MatchGrid& Build(std::string_view picture);
    // The grid drawn back in the same characters.
    [[nodiscard]] std::string Picture() const;
    [[nodiscard]] GridCell* At(int row, int column) const { return (*grid)(row, column); }
    // A started spawn controller handing out the given ids (the last one first), offering `kinds`.
    SpawnController& MakeController(std::vector<int> stack, std::vector<int> kinds = {});
    // Advances the tween engine by `seconds` of game time in frames of 1/60 s.
    static void Run(float seconds);

    std::shared_ptr<BoardObjectsSet> set = MakeCatalogue();
    std::unique_ptr<LevelConstructSet> level;
    std::shared_ptr<Node> root;
    std::shared_ptr<MatchGrid> grid;
    std::shared_ptr<SpawnController> controller;
};

[[nodiscard]] char KindChar(int id);
