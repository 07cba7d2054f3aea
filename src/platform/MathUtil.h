#pragma once

#include <cmath>

// Nearest integer, halves to the even neighbour (the game's rounding rule).
[[nodiscard]] inline int RoundToEven(double v) { return static_cast<int>(std::nearbyint(v)); }
