#pragma once

// The result of one play of the board. The loss values exist only while their notification is
// being raised; afterwards the result is None again and the board keeps playing.
enum class GameResult { None = 0, WinAuto = 1, Win = 2, PreLoose = 3, Loose = 4 };
