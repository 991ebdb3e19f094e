#include "engine/core/Random.h"

namespace engine {

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::int64_t span = static_cast<std::int64_t>(maxExclusive) - minInclusive;
    std::uniform_int_distribution<std::int64_t> dist(0, span - 1);
    return static_cast<int>(minInclusive + dist(Engine()));
}

int Random::RangeInclusive(int a, int b) {
    if (b < a) return a;
    std::uniform_int_distribution<int> dist(a, b);
    return dist(Engine());
}

float Random::Range(float a, float b) {
    if (b <= a) return a;
    // Draw on a fine grid that includes both ends.
    constexpr std::uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<std::uint32_t> dist(0, kSteps);
    float t = static_cast<float>(dist(Engine())) / static_cast<float>(kSteps);
    return a + (b - a) * t;
}

} // namespace engine
