#pragma once

// One undo step of the level's counters: the player's level score when the step was taken. The
// board keeps the last few and hands one back through the player's score setter.
class DataState {
  public:
    explicit DataState(int levelScore) : score(levelScore) {}
    template <typename SetScore> void RestoreState(SetScore&& setScore) const { setScore(score); }

    int score = 0;
};
