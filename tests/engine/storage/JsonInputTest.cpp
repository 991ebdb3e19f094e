/*
 * Feeds JsonInput::Parse text that breaks a size, depth or syntax rule and text that just fits,
 * and checks that a refusal returns nullopt with a reason in printable ASCII. The helpers
 * Printable and NestingDepth are checked beside it.
 */
#include "engine/storage/JsonInput.h"

#include <gtest/gtest.h>

using engine::JsonInput;

// What no reader of outside data may accept, and errors that are safe to print.
TEST(JsonInput, RefusesOversizedDeepAndTrailingInputWithPrintableReasons) {
    // The limits used below are 1000 bytes and 32 levels. 33 brackets are one level too many, and
    // the 907-byte object with 900 brackets is small enough to be refused for depth, not size.
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {std::string("{}\0garbage", 10), "NUL"},
        {"{} trailing", "not valid JSON"},
        {"[\xFF\xFE]", "not valid JSON"},
        {"\"\xC0\xAF\"", "not valid JSON"},
        {std::string(33, '[') + std::string(33, ']'), "nested deeper than 32"},
        {"{\"a\": " + std::string(900, '[') + "}", "nested deeper than 32"},
        {"[\"" + std::string(2000, 'x') + "\"]", "larger than 1000 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(JsonInput::Printable(c.text, 60));
        std::string error;
        EXPECT_EQ(JsonInput::Parse(c.text, {1000, 32}, error), std::nullopt);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        for (char ch : error) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << "raw byte in: " << error;
    }
}

TEST(JsonInput, AcceptsWhatFitsTheLimits) {
    std::string error;
    // Brackets inside strings do not count as nesting.
    const std::string text = std::string(32, '[') + "\"[[[[{{{{\\\"]]\"" + std::string(32, ']');
    ASSERT_TRUE(JsonInput::Parse(text, {1000, 32}, error)) << error;
    EXPECT_EQ(JsonInput::NestingDepth(text, 100), 32);
    EXPECT_EQ(JsonInput::Parse("  {\"a\": [1, 2]}\n", {1000, 2}, error), nlohmann::json::parse("{\"a\": [1, 2]}"));
    // The backslash is escaped too, so an escape in the output cannot be mistaken for input text.
    EXPECT_EQ(JsonInput::Printable("a\xFF\\b\n"), "a\\xFF\\x5Cb\\x0A");
}
