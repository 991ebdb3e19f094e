#pragma once
// The one shared random generator of the game (seedable, so headless runs repeat).
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void Seed(std::uint32_t seed) { Engine().seed(seed); }
    // Uniform whole number in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform whole number in [a, b], both ends possible.
    static int RangeInclusive(int a, int b);
    // Uniform float in [a, b], both ends possible.
    static float Range(float a, float b);
    static std::mt19937& Engine() {
        static std::mt19937 engine{12345u};
        return engine;
    }
};

} // namespace engine
