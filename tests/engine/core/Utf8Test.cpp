#include "engine/core/Utf8.h"

#include "support/Hex.h"

#include <gtest/gtest.h>

#include <string>

using engine::Utf8;

// Expected results from Python's bytes.decode("utf-8", "replace"), which follows the same rule.
// The characters Decode gives, written back, are the text Lossy gives.
TEST(Utf8, DecodingReplacesEachMaximalSubpart) {
    const std::string R = "\xEF\xBF\xBD";
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"plain ascii", "plain ascii"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}, // U+1F600 stays as it is
        {"\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},       // a BOM is a character like any other here
        {"a\x80\x80\x62", "a" + R + R + "b"},     // lone continuation bytes: one each
        {"\xC0\xAF", R + R},                      // overlong lead bytes are never valid
        {"\xE0\x9F\x80", R + R + R},              // E0 needs A0..BF next
        {"\xED\xA0\x80", R + R + R},              // surrogates
        {"\xF0\x80\x80", R + R + R},              // F0 needs 90..BF next
        {"\xF4\x90\x80\x80", R + R + R + R},      // above U+10FFFF
        {"\xF5\xFF", R + R},
        {"\xE2\x82\x41", R + "A"}, // a truncated sequence is one replacement
        {"\xE1\x80", R},           // ... also at the end
        {"\xF1\x80\x80\xE1\x80\xC2", R + R + R},
        {std::string("\x00z", 2), std::string("\x00z", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.bytes));
        EXPECT_EQ(Hex(Utf8::Lossy(c.bytes)), Hex(c.text));
        EXPECT_EQ(Utf8::IsValid(c.bytes), c.bytes == c.text);
        EXPECT_TRUE(Utf8::IsValid(Utf8::Lossy(c.bytes)));
        std::string written;
        for (char32_t code : Utf8::Decode(c.bytes))
            Utf8::Append(written, code);
        EXPECT_EQ(Hex(written), Hex(c.text));
    }
}

TEST(Utf8, CharactersOfEveryLengthAndWhatCannotBeWritten) {
    EXPECT_EQ(Utf8::Decode("A\xC3\xA9\xE6\x9C\x80\xF0\x9F\x98\x80"), (std::u32string{U'A', 0xE9, 0x6700, 0x1F600}));
    EXPECT_EQ(Utf8::Decode(""), std::u32string());
    std::string out;
    Utf8::Append(out, 0xD800);   // a surrogate is no character
    Utf8::Append(out, 0x110000); // nor is anything past U+10FFFF
    Utf8::Append(out, 0x10FFFF);
    EXPECT_EQ(Hex(out), Hex("\xEF\xBF\xBD\xEF\xBF\xBD\xF4\x8F\xBF\xBF"));
}
