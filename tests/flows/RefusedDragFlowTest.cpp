#include "BoardFlowFixture.h"
#include "board/objects/OverlayObject.h"

namespace {
class WornTool : public PlayTool {
  public:
    int Force() const override { return 0; }
    int MaxForce() const override { return 10; }
    void AddForce(int) override {}
};
} // namespace

// Drags that must not swap, though the swap would make a line: the piece goes back, no move is
// counted, and the board waits again.
TEST_F(BoardFlow, RefusedDragsPutThePieceBackWithoutAMove) {
    struct Case {
        const char* name;
        int row, col;
        Vec2 direction; // in cell pitches
        bool wornTool = false;
        bool overlayRight = false;
    };
    const Case cases[] = {
        {"from the right edge to the right", 2, 5, {0.6f, 0}},
        {"with a worn-out tool", 2, 2, {0.6f, 0}, true},
        {"onto a piece under an overlay", 2, 2, {0.6f, 0}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MatchScene::SetPlay({});
        MakeLevel(6, 6, 10, 30);
        Play();
        // Were the swap made, A would complete the column above its right neighbour.
        if (c.col + 1 < 6)
            Paint({{c.row, c.col, A}, {c.row - 1, c.col + 1, A}, {c.row - 2, c.col + 1, A}});
        else
            Paint({{c.row, c.col, A}});
        if (c.overlayRight) Cell(c.row, c.col + 1).SetOverlay(&catalogue->OverlayObjects().front());
        ASSERT_TRUE(Settle());
        // Worn out after the board settled: the repair window would open at the next settle.
        if (c.wornTool) Board()->Context.tool = std::make_shared<WornTool>();
        ASSERT_TRUE(MatchGUIController::Instance()->HasNoPopUp());
        const int kind = Kind(c.row, c.col);
        const float pitch = MatchGrid::MaxDragDistance;
        driver->DragBy(Cell(c.row, c.col), c.direction * pitch);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Board()->WinContr->MovesRest, 10);
        EXPECT_EQ(Kind(c.row, c.col), kind);
        const Vec3 at = Cell(c.row, c.col).Match()->GetPosition() - Cell(c.row, c.col).GetPosition();
        EXPECT_LT(at.Magnitude(), 1e-3f) << "the piece is back on its cell";
        EXPECT_TRUE(TouchPad::Instance()->TouchActivity());
        EXPECT_FALSE(TouchManager::Instance()->HasDraggable()) << "the drag is forgotten";
    }
}
