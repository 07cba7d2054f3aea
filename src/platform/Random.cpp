/*
 * Draws from one generator shared by all callers, so Seed and direct use of Engine affect what
 * later Range calls return.
 */
#include "platform/Random.h"

namespace {
std::mt19937& SharedEngine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}
} // namespace

int Random::Range(int a, int b) {
    // An empty or reversed range yields a without using up a draw.
    if (b <= a) return a;
    return std::uniform_int_distribution<int>(a, b - 1)(SharedEngine());
}

float Random::Range(float a, float b) {
    if (b <= a) return a;
    // uniform_real_distribution excludes b; the game's real draw includes it.
    const auto u = static_cast<double>(SharedEngine()()) / static_cast<double>(std::mt19937::max());
    return static_cast<float>(a + (b - a) * u);
}

void Random::Seed(std::uint32_t seed) {
    SharedEngine().seed(seed);
}

std::mt19937& Random::Engine() {
    return SharedEngine();
}
