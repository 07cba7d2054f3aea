#pragma once

#include <optional>

class BoardDriver;
class GridCell;
class MatchBoard;

// How the bot picks among the possible moves.
enum class BotStrategy {
    First,  // the first move the board's own search lists
    Greedy, // the move collecting the most of what the targets still need, then bombs, then length
    Random, // any possible move, drawn from the game's random source
};

// Plays a level of the match scene by itself, through the same input as a person: it presses Play
// on the briefing, makes a possible move whenever the board waits for the player, presses
// Continue on the victory window and Map on a failure.
class BoardBot {
  public:
    struct Result {
        bool won = false;
        bool lost = false;
        bool toolWorn = false; // the worn-out tool stopped the play: it was left for the map
        int repairVideos = 0;  // videos watched to repair the tool
        int shuffleVideos = 0; // videos watched for a shuffle of a board with no move
        int boughtMoves = 0;   // times more moves were bought when they ran out
        int moves = 0;         // swaps the bot made
        int frames = 0;        // frames run
    };

    explicit BoardBot(BoardDriver& driver, BotStrategy strategy = BotStrategy::First)
        : driver(driver), strategy(strategy) {}

    // Plays the level now in the match scene until it is won, lost, stuck or maxFrames have run.
    Result PlayLevel(int maxFrames);

    // The board rests, waiting for a player, with the play undecided.
    [[nodiscard]] static bool WaitsForPlayer();
    // A swap as the bot makes it: it drags the piece of `from` onto `to`.
    struct Swap {
        GridCell* from = nullptr;
        GridCell* to = nullptr;
    };
    // The swap the bot would make on the board as it stands; none when it sees no possible move.
    [[nodiscard]] std::optional<Swap> ChooseMove(const MatchBoard& board) const;

    // Frames to wait without a possible move before giving up.
    int patience = 300;
    // The moves the board allowed when the play began (0 on a time level or before it began).
    [[nodiscard]] int MovesLimit() const { return movesLimit; }

  private:
    // Answers the open window; true when one was answered.
    bool AnswerWindow(Result& result);
    // Makes a possible move when the board waits for the player; true when it did.
    bool MakeMove(Result& result);

    BoardDriver& driver;
    BotStrategy strategy;
    int movesLimit = 0;
};
