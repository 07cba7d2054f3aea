#pragma once

#include <cstdint>
#include <random>

// The one shared uniform source. The game never seeds it; tests and the simulator may.
class Random {
  public:
    // a ≤ x < b; Range(a, a) yields a.
    static int Range(int a, int b);
    // a ≤ x ≤ b.
    static float Range(float a, float b);
    static void Seed(std::uint32_t seed);
    static std::mt19937& Engine();
};
