#pragma once

#include <cmath>
#include <limits>

// Nearest integer, halves to the even neighbour (the game's rounding rule). Values beyond the
// int range saturate and NaN gives 0, since converting those to int is undefined.
[[nodiscard]] inline int RoundToEven(double v) {
    if (std::isnan(v)) return 0;
    const double r = std::nearbyint(v);
    if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}
