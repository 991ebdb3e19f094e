// The shared generator's ranges are computed by the game from the raw 32-bit words, so a seed
// gives the same draws with every standard library: the pinned draws below must never change
// (a change replays every seeded round differently; they were checked against an independent
// model of the generator and the mapping). Ends, empty and full ranges, and evenness.
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

using engine::Random;

TEST(Random, ASeedGivesTheSameDrawsOnEveryPlatform) {
    Random::Seed(2024);
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i) ints.push_back(Random::RangeInclusive(0, 9));
    ints.push_back(Random::Range(INT_MIN, INT_MAX));
    ints.push_back(Random::RangeInclusive(3, 8));
    float f = Random::Range(-2.0f, 2.0f);
    EXPECT_EQ(ints, (std::vector<int>{5, 7, 6, 7, 1, 5, -1959327299, 8}));
    EXPECT_EQ(f, -1.1799242496490479f);
    // Re-seeding repeats the sequence.
    Random::Seed(2024);
    EXPECT_EQ(Random::RangeInclusive(0, 9), ints[0]);
}

TEST(Random, RangesKeepToTheirEndsAndReachThem) {
    Random::Seed(5);
    EXPECT_EQ(Random::Range(4, 4), 4); // empty: the lower end
    EXPECT_EQ(Random::Range(4, 1), 4);
    EXPECT_EQ(Random::RangeInclusive(7, 7), 7);
    EXPECT_EQ(Random::RangeInclusive(7, 2), 7);
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
    std::array<int, 3> seen{};
    bool low = false, high = false;
    for (int i = 0; i < 3000; ++i) {
        int r = Random::Range(-1, 2);
        ASSERT_GE(r, -1);
        ASSERT_LT(r, 2);
        ++seen[static_cast<std::size_t>(r + 1)];
        int full = Random::RangeInclusive(INT_MIN, INT_MAX);
        low |= full < -(1 << 30);
        high |= full > (1 << 30);
        float f = Random::Range(-0.25f, 0.25f);
        ASSERT_GE(f, -0.25f);
        ASSERT_LE(f, 0.25f);
    }
    EXPECT_TRUE(low && high);
    for (int n : seen) EXPECT_NEAR(n, 1000, 120);
    // The float grid has both ends; a one-in-3 range shows both within a few draws.
    std::mt19937 gen(9);
    bool zero = false, one = false;
    for (int i = 0; i < 200 && !(zero && one); ++i) {
        std::uint32_t k = Random::Below(gen, 3);
        ASSERT_LT(k, 3u);
        zero |= k == 0;
        one |= k == 2;
    }
    EXPECT_TRUE(zero && one);
}

TEST(Random, AnAwkwardSpanIsNotBiasedTowardsLowValues) {
    // 3 * 2^30 does not divide 2^32: a plain modulo would give the lowest third of the range
    // twice the share of the others, a multiply-shift without rejection every third value.
    std::mt19937 gen(11);
    constexpr std::uint64_t span = 3ull << 30;
    std::array<int, 3> thirds{}, byThree{};
    constexpr int n = 30000;
    for (int i = 0; i < n; ++i) {
        std::uint32_t k = Random::Below(gen, span);
        ++thirds[k / (1u << 30)];
        ++byThree[k % 3];
    }
    for (int t : thirds) EXPECT_NEAR(t, n / 3, n / 30);
    for (int t : byThree) EXPECT_NEAR(t, n / 3, n / 30);
}
