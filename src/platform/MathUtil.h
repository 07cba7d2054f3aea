#pragma once

#include <cmath>
#include <limits>

// A whole-numbered real as an int: values beyond the int range saturate and NaN gives 0, since
// converting those to int is undefined.
[[nodiscard]] inline int SaturateToInt(double whole) {
    if (std::isnan(whole)) return 0;
    if (whole <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (whole >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(whole);
}

// Nearest integer, halves to the even neighbour (the game's rounding rule), saturating.
[[nodiscard]] inline int RoundToEven(double v) {
    return SaturateToInt(std::nearbyint(v));
}

// Truncation toward zero (the game's conversion of reals to integers), saturating.
[[nodiscard]] inline int TruncateToInt(double v) {
    return SaturateToInt(std::trunc(v));
}
