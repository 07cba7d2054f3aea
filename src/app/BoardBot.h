#pragma once

class BoardDriver;

// Plays a level of the match scene by itself, through the same input as a person: it presses Play
// on the briefing, makes the first possible move whenever the board waits for the player,
// presses Continue on the victory window and Map on a failure.
class BoardBot {
  public:
    struct Result {
        bool won = false;
        bool lost = false;
        int moves = 0;  // swaps the bot made
        int frames = 0; // frames run
    };

    explicit BoardBot(BoardDriver& driver) : driver(driver) {}

    // Plays the level now in the match scene until it is won, lost, stuck or maxFrames have run.
    Result PlayLevel(int maxFrames);

    // The board rests, waiting for a player, with the play undecided.
    [[nodiscard]] static bool WaitsForPlayer();

    // Frames to wait without a possible move before giving up.
    int patience = 300;

  private:
    // Answers the open window; true when one was answered.
    bool AnswerWindow(Result& result);
    // Makes the first possible move when the board waits for the player; true when it did.
    bool MakeMove(Result& result);

    BoardDriver& driver;
};
