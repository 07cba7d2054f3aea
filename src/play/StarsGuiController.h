#pragma once

#include "platform/Event.h"
#include "platform/Node.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class Image;

// The stars panel of a contract play: keeps the player's star count at the contract's stars as
// moves are made, shows them, and shows the share of the move budget still left as a strip. Does
// nothing without a contract.
class StarsGuiController : public Node {
  public:
    StarsGuiController() : Node("StarsGuiController") {}
    ~StarsGuiController() override;

    void start() override;
    void onDestroy() override;

    // 1 − completed / (2 × budget + 1), clamped to 0 … 1; 0 for a budget of 0.
    [[nodiscard]] static float MovesFill(int completeMoves, int moveBudget);
    // The moves that can still be made before the next star is lost (with the contract's rule:
    // 3 stars up to the budget, 2 up to 1.5 × the budget); none once only the last star is left.
    [[nodiscard]] static std::optional<int> MovesToNextStar(int completeMoves, int moveBudget);
    [[nodiscard]] std::optional<int> MovesToNextStar() const {
        return MovesToNextStar(completeMoves, moveBudget);
    }
    void RefreshMoves(int completeMoves);
    void RefreshStars(int count);

    std::array<Image*, 3> starImages{};
    std::string fullStar = "art/ui/star.svg";
    std::string emptyStar = "art/ui/star_empty.svg";
    Image* movesStrip = nullptr;
    // Played whenever the star count drops to 2 or less.
    Action SoundPlayGetStar;

    int moveBudget = 0;
    int completeMoves = 0;
    float movesFill = 1;
    int shownStars = 0;

  private:
    std::vector<Connection> connections;
};
