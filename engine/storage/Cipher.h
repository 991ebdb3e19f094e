#pragma once
// Byte-level building blocks of the saved-data encoding: MD5 (and SHA-256 for fingerprints), two-key Triple DES in ECB mode with
// PKCS#7 padding, standard Base64 and UTF-8 decoding. Byte strings are carried in std::string.
// Every call builds its own OpenSSL context, so all of them may run on any thread.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Cipher {
public:
    using Digest = std::array<std::uint8_t, 16>;

    // The 16-byte MD5 digest of `bytes`.
    static Digest Md5(std::string_view bytes);
    // The SHA-256 digest of `bytes` as 64 lower-case hexadecimal digits.
    static std::string Sha256Hex(std::string_view bytes);

    // Triple DES encrypt-decrypt-encrypt, ECB, PKCS#7 padding (1 to 8 bytes, a full block when the
    // input fills whole blocks). Key bytes 0-7 are the first and third DES key, 8-15 the second.
    // The result is 8 * (n / 8 + 1) bytes long; no value only if OpenSSL itself fails.
    static std::optional<std::string> EncryptTripleDes(const Digest& key, std::string_view plain);
    // The inverse; no value when the length is not a positive multiple of 8 or the padding is wrong.
    static std::optional<std::string> DecryptTripleDes(const Digest& key, std::string_view cipher);

    // Standard alphabet (A-Z a-z 0-9 + /) with "=" padding, in one line.
    static std::string EncodeBase64(std::string_view bytes);
    // Strict: the length must be a multiple of 4, only alphabet characters and up to two final "=",
    // no white space, and the unused low bits of the last group must be zero (so every accepted
    // text is exactly what EncodeBase64 writes). Anything else gives no value.
    static std::optional<std::string> DecodeBase64(std::string_view text);

    // Decodes `bytes` as UTF-8 and returns the text as well-formed UTF-8. Each ill-formed part
    // becomes one U+FFFD per maximal subpart (the Unicode "best practice" that the WHATWG encoding
    // standard also uses): an unusable byte is replaced on its own, and the longest prefix of a
    // valid sequence that ends before a wrong byte (or the end) is replaced once, then decoding
    // resumes at the wrong byte. Example: F0 80 80 gives three U+FFFD, E2 82 41 gives U+FFFD "A".
    static std::string DecodeUtf8Lossy(std::string_view bytes);
    // True when `bytes` is well-formed UTF-8 (no surrogates, no overlong forms, at most U+10FFFF).
    static bool IsValidUtf8(std::string_view bytes);
};

} // namespace engine
