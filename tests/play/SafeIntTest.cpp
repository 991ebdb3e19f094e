// The masked score: equal values hide behind different words, text parsing falls back to 0,
// arithmetic wraps like 32-bit integers.
#include "engine/core/Random.h"
#include "play/SafeInt.h"

#include <gtest/gtest.h>

#include <climits>

TEST(SafeInt, MasksEqualValuesDifferently) {
    engine::Random::Seed(7);
    SafeInt a(42), b(42);
    EXPECT_EQ(a.GetValue(), 42);
    EXPECT_EQ(b.GetValue(), 42);
    EXPECT_NE(a.value, b.value);
    EXPECT_NE(a.value, 42);
    SafeInt zero;
    EXPECT_EQ(zero.GetValue(), 0);
}

TEST(SafeInt, TextForms) {
    struct Case {
        const char* text;
        int value;
        const char* shown;
    } cases[] = {{"-5", -5, "-5"}, {" 17 ", 17, "17"}, {"+3", 3, "3"},   {"abc", 0, "0"},
                 {"", 0, "0"},     {"12x", 0, "0"},   {"2147483648", 0, "0"}, {"-2147483648", INT_MIN, "-2147483648"}};
    for (const Case& c : cases) {
        SafeInt s{std::string_view(c.text)};
        EXPECT_EQ(s.GetValue(), c.value) << c.text;
        EXPECT_EQ(s.ToString(), c.shown) << c.text;
    }
}

TEST(SafeInt, ArithmeticWrapsAndDisposeClears) {
    EXPECT_EQ((SafeInt(INT_MAX) + SafeInt(1)).GetValue(), INT_MIN);
    EXPECT_EQ((SafeInt(INT_MIN) - SafeInt(1)).GetValue(), INT_MAX);
    EXPECT_EQ((SafeInt(-7) / SafeInt(2)).GetValue(), -3);
    EXPECT_EQ((SafeInt(6) * SafeInt(7)).GetValue(), 42);
    SafeInt s(9);
    s.Dispose();
    EXPECT_EQ(s.GetValue(), 0);
}

TEST(SafeInt, MaskNeverTakesTheLargestPattern) {
    // The mask is drawn from [INT_MIN, INT_MAX): over many draws both signs appear, INT_MAX never.
    engine::Random::Seed(1);
    bool negative = false, positive = false;
    for (int i = 0; i < 2000; ++i) {
        SafeInt s(0);
        EXPECT_NE(s.bitmask, INT_MAX);
        negative |= s.bitmask < 0;
        positive |= s.bitmask > 0;
    }
    EXPECT_TRUE(negative && positive);
}
