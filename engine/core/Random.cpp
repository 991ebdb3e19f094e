/*
 * Maps raw 32-bit generator words to bounded numbers. The integer ranges turn their bounds into a
 * span and add a draw from Below to the lower one; Between scales such a draw to a fraction. A
 * rejected word is redrawn, so one call may advance the generator several times.
 */
#include "engine/core/Random.h"

namespace engine {

std::uint32_t Random::Below(std::mt19937& gen, std::uint64_t span) {
    if (span >= (std::uint64_t{1} << 32) || span == 0) return static_cast<std::uint32_t>(gen());
    const auto s = static_cast<std::uint32_t>(span);
    std::uint64_t m = std::uint64_t{static_cast<std::uint32_t>(gen())} * s;
    auto low = static_cast<std::uint32_t>(m);
    if (low < s) {
        // For s = 6 this is 4: a low half under 4 is redrawn, which leaves each of the 6 results
        // the same number of words.
        const std::uint32_t threshold = static_cast<std::uint32_t>(-s) % s; // 2^32 mod s
        while (low < threshold) {
            m = std::uint64_t{static_cast<std::uint32_t>(gen())} * s;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}

float Random::Between(std::mt19937& gen, float a, float b) {
    if (b <= a) return a;
    constexpr std::uint32_t kSteps = 1u << 24; // a float holds every step exactly
    float t = static_cast<float>(Below(gen, std::uint64_t{kSteps} + 1)) / static_cast<float>(kSteps);
    return a + (b - a) * t;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, since the distance from INT_MIN to INT_MAX overflows an int.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + Below(Engine(), span));
}

int Random::RangeInclusive(int a, int b) { return RangeInclusive(Engine(), a, b); }

int Random::RangeInclusive(std::mt19937& gen, int a, int b) {
    if (b < a) return a;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
    return static_cast<int>(static_cast<std::int64_t>(a) + Below(gen, span));
}

float Random::Range(float a, float b) { return Between(Engine(), a, b); }

} // namespace engine
