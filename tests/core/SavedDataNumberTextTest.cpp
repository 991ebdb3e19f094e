/*
 * Runs a table of texts through ParseInt32 and compares the result with the expected integer, or
 * with an empty optional where the text must be refused.
 */
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <string>

TEST(SavedDataNumberText, ParsesSigned32BitDecimalsOnly) {
    const struct {
        std::string text;
        // Empty means refused, which stays distinct from a parsed 0 such as "-0" gives.
        std::optional<std::int32_t> value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"007", 7},
        {" 42", 42},
        {"\t42 \r\n", 42},
        {"+5", 5},
        {"-5", -5},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"00000000000000000042", 42},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"--1", std::nullopt},
        {"+-1", std::nullopt},
        {"- 1", std::nullopt},
        {"4 2", std::nullopt},
        {"on", std::nullopt},
        {"12abc", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"\xD9\xA1", std::nullopt}, // ARABIC-INDIC DIGIT ONE is not a decimal digit here
        {std::string("1\0", 2), std::nullopt},
    };
    // EXPECT lets later rows run after a mismatch, and the quotes in the message show leading and
    // trailing white space.
    for (const auto& c : cases)
        EXPECT_EQ(ParseInt32(c.text), c.value) << '"' << c.text << '"';
}
