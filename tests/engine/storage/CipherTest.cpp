/*
 * Checks hashing, triple DES, Base64 and UTF-8 decoding against fixed results from other tools and
 * standards, so that a mistake mirrored in both directions cannot hide behind a round trip. The
 * parts lean on one another: an MD5 digest is the cipher key, and ciphertext is compared and fed
 * back as Base64. The decrypting and Base64 decoding functions report refused input as no value,
 * while the lossy UTF-8 decoder replaces bad bytes instead. The tests share just one constant key
 * and can run in any order.
 */
#include "engine/storage/Cipher.h"

#include "support/Hex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Cipher;

namespace {

using ::Hex;

// Lets a digest be compared as hex text. The leading :: picks the string version from the support
// header instead of this overload.
std::string Hex(const Cipher::Digest& d) {
    return ::Hex(std::string_view(reinterpret_cast<const char*>(d.data()), d.size()));
}

// The game's key: MD5 of the text key "k7rw2n9tz4bq8hvc" (b455dc12e16084c5122b88d723a77184).
const Cipher::Digest kGameKey = Cipher::Md5("k7rw2n9tz4bq8hvc");

} // namespace

TEST(Cipher, Md5MatchesReferenceDigests) {
    EXPECT_EQ(Hex(Cipher::Md5("")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Hex(Cipher::Md5("abc")), "900150983cd24fb0d6963f7d28e17f72");
    // The OpenSSL texts further down hold only for this exact key, so a failure here explains
    // failures there.
    EXPECT_EQ(Hex(kGameKey), "b455dc12e16084c5122b88d723a77184");
    EXPECT_EQ(Hex(Cipher::Md5("SETTING_SOUND")), "77bad68c49f4f898358e93a37a19e8e9");
}

TEST(Cipher, Sha256MatchesReferenceDigests) { // printf VALUE | sha256sum
    EXPECT_EQ(Cipher::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Cipher::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Expected texts from: printf VALUE | openssl enc -des-ede-ecb -K b455dc12e16084c5122b88d723a77184 -base64 -A
TEST(Cipher, TripleDesMatchesOpensslBothWays) {
    const struct {
        std::string plain;
        std::string base64;
    } cases[] = {
        {"", "es/25+mlp/8="},
        {"1", "heSJFxXml84="},
        {"42", "LhwnIAJm0Mk="},
        {"9999999", "UD7iBlJtbqo="},
        {"12345678", "TFJn5qnMiDN6z/bn6aWn/w=="}, // a whole block gets a whole block of padding
        {"2147483647", "dR8hiq6MIrGYf38bKufEzQ=="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        // A 16-byte key means two-key triple DES: its halves are used in the order first, second,
        // first. ECB has no starting vector, so the same text gives the same bytes each time and
        // can be compared with a fixed result.
        const auto cipher = Cipher::EncryptTripleDes(kGameKey, c.plain);
        ASSERT_TRUE(cipher);
        // Padding adds 1 to 8 bytes, never none: 7 characters give 8 * (0 + 1) = 8 bytes, and 8
        // characters give 8 * (1 + 1) = 16.
        EXPECT_EQ(cipher->size(), 8 * (c.plain.size() / 8 + 1));
        EXPECT_EQ(Cipher::EncodeBase64(*cipher), c.base64);
        // Decrypts the reference text rather than the result above, so this direction is tested on
        // its own.
        const auto back = Cipher::DecryptTripleDes(kGameKey, *Cipher::DecodeBase64(c.base64));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, c.plain);
    }
}

TEST(Cipher, DecryptRefusesBadLengthPaddingAndKey) {
    // Five and nine bytes are not whole 8-byte blocks. In the last two cases the length is right,
    // but the final byte, 56 or 0, is no padding length from 1 to 8.
    const struct {
        const char* why;
        std::string base64;
    } cases[] = {
        {"no data", ""},
        {"five bytes", "AAAAAAA="},
        {"nine bytes", "TFJn5qnMiDN6"},
        {"last byte 0x38 (12345678 without padding)", "TFJn5qnMiDM="},
        {"last byte 0x00 (1234567 NUL without padding)", "vabJCLOizHM="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto bytes = Cipher::DecodeBase64(c.base64);
        ASSERT_TRUE(bytes);
        EXPECT_FALSE(Cipher::DecryptTripleDes(kGameKey, *bytes));
    }
    // "1" under the game key does not decrypt under another key.
    EXPECT_FALSE(Cipher::DecryptTripleDes(Cipher::Md5("otherkey"), *Cipher::DecodeBase64("heSJFxXml84=")));
}

TEST(Cipher, Base64MatchesRfcVectorsAndRoundTripsEveryByte) {
    const std::pair<std::string, std::string> cases[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, text] : cases) {
        EXPECT_EQ(Cipher::EncodeBase64(plain), text);
        EXPECT_EQ(Cipher::DecodeBase64(text), plain);
    }
    std::string all;
    // 256 bytes become 344 characters, longer than the usual 64 or 76 per line, so an encoder that
    // wraps its output would be caught below.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string text = Cipher::EncodeBase64(all);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(Cipher::DecodeBase64(text), all);
}

// Strictness leaves one accepted text for each byte string. In "Zh==" the h is 33, binary 100001,
// and its last four bits belong to no byte, so they must be zero; g, which is 32, passes. In
// "Zm9=" the same goes for the last two bits of 9, which is 61.
TEST(Cipher, Base64DecodeIsStrict) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"Zg=", "length not a multiple of 4"},
        {"Zg", "unpadded"},
        {"Zh==", "unused low bits set: not what any encoder writes"},
        {"Zm9=", "unused low bits set"},
        {"Z===", "three padding characters"},
        {"====", "padding only"},
        {"Zg=a", "padding before a digit"},
        {"Zm9vYg==Zg==", "padding in the middle"},
        {"Zm8*", "outside the alphabet"},
        {"Z-8_", "the URL-safe alphabet"},
        {"Zm 8", "a space"},
        {"Zg==\n", "a final line break"},
        {"Zm9v\r\nYg==", "a wrapped line"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(Cipher::DecodeBase64(c.text)) << c.why;
}

// Expected results from Python's bytes.decode("utf-8", "replace"), which follows the same rule.
TEST(Cipher, Utf8DecodingReplacesEachMaximalSubpart) {
    // U+FFFD, the replacement character, as UTF-8.
    const std::string R = "\xEF\xBF\xBD";
    // In the table, b after \x80 is written \x62 because a hex escape takes in all hex digits that
    // follow it. The case with a NUL gives its length, or the string would end there.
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
        EXPECT_EQ(Hex(Cipher::DecodeUtf8Lossy(c.bytes)), Hex(c.text));
        // Bytes are valid exactly when decoding leaves them unchanged.
        EXPECT_EQ(Cipher::IsValidUtf8(c.bytes), c.bytes == c.text);
        EXPECT_TRUE(Cipher::IsValidUtf8(Cipher::DecodeUtf8Lossy(c.bytes)));
    }
}
