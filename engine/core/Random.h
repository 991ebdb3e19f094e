#pragma once
// The one shared random generator of the game (seedable, so headless runs repeat).
//
// Ranges are mapped from the generator's raw 32-bit words here, not by the standard library's
// distributions: those are free to differ between standard libraries, and a seed must play the
// same round on every platform. std::mt19937 itself is fully defined by the standard.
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
    // The same drawn from another generator (a round's own, the bot's).
    static int RangeInclusive(std::mt19937& gen, int a, int b);
    // Uniform float in [a, b], both ends possible.
    static float Range(float a, float b);
    static std::mt19937& Engine() {
        static std::mt19937 engine{12345u};
        return engine;
    }

    // The mappings themselves, for any 32-bit generator (the bot has one of its own).
    // Uniform in [0, span) for span 1..2^32 (0 means 2^32), unbiased (Lemire's multiply and reject).
    static std::uint32_t Below(std::mt19937& gen, std::uint64_t span);
    // Uniform on a grid of 2^24 + 1 points from a to b, both ends included.
    static float Between(std::mt19937& gen, float a, float b);
};

} // namespace engine
