#include "BoardFlowFixture.h"
#include "app/BoardBot.h"

namespace {
constexpr int B = 1005, C = 1006; // kinds no target asks for

struct MoveCase {
    const char* name;
    std::vector<std::array<int, 3>> paint;
    BotStrategy strategy;
    std::array<int, 4> swap; // from row, column, to row, column
};
} // namespace

// The board offers two moves, the one the first-move bot takes listed first.
TEST_F(BoardFlow, TheGreedyBotPrefersTargetsThenBombs) {
    MakeLevel(6, 6, 10, 30);
    Play();
    // A line of A completed by (5, 2) moving up, below a line of four B completed by (1, 2).
    const std::vector<std::array<int, 3>> targetOrBomb = {{0, 0, B}, {0, 1, B}, {0, 3, B}, {1, 2, B},
                                                          {4, 0, A}, {4, 1, A}, {5, 2, A}};
    // A plain line of B above a line of four C; no A to collect.
    const std::vector<std::array<int, 3>> lineOrBomb = {{0, 0, B}, {0, 1, B}, {1, 2, B}, {4, 0, C},
                                                        {4, 1, C}, {4, 3, C}, {5, 2, C}};
    const MoveCase cases[] = {
        {"greedy collects the target", targetOrBomb, BotStrategy::Greedy, {5, 2, 4, 2}},
        {"first takes the first listed", targetOrBomb, BotStrategy::First, {1, 2, 0, 2}},
        {"greedy makes the bomb", lineOrBomb, BotStrategy::Greedy, {5, 2, 4, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Paint(c.paint);
        const auto swap = BoardBot(*driver, c.strategy).ChooseMove(*Board());
        ASSERT_TRUE(swap);
        EXPECT_EQ(swap->from, &Cell(c.swap[0], c.swap[1]));
        EXPECT_EQ(swap->to, &Cell(c.swap[2], c.swap[3]));
    }
}
