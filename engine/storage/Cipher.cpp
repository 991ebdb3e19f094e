/*
 * Wraps OpenSSL's digests and triple DES, and adds hand-written Base64 and UTF-8 handling, all on
 * byte strings with no state kept between calls. Both cipher directions run through RunTripleDes,
 * and both UTF-8 functions walk their input with ScanUtf8. Decryption and Base64 decoding answer
 * nullopt for input they reject, while DecodeUtf8Lossy replaces what is malformed and carries on.
 */
#include "engine/storage/Cipher.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace engine {
namespace {

// Lets CipherCtx free the context on both the failing and the successful return of RunTripleDes.
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kBase64Alphabet: 'A' is 0, 'a' 26, '0' 52. Anything else, "=" and line breaks
// included, gives -1, which makes DecodeBase64 refuse the text.
int Base64Index(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Two-key EDE in ECB mode: a 16-byte key and no IV, hence the nullptr. OpenSSL's default padding
// stays on, so encryption adds 1 to 8 bytes and decryption checks and removes them.
std::optional<std::string> RunTripleDes(const Cipher::Digest& key, std::string_view input, bool encrypt) {
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    // One spare block for the padding: 16 bytes of plain text encrypt to 24.
    std::string out(input.size() + 8, '\0');
    int written = 0;
    int last = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    const auto* src = reinterpret_cast<const unsigned char*>(input.data());
    // The chain stops at the first failure, so a null context is never used and the final step
    // writes only after `written` is known.
    const bool ok =
        ctx &&
        EVP_CipherInit_ex(ctx.get(), EVP_des_ede_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) == 1 &&
        EVP_CipherUpdate(ctx.get(), dst, &written, src, static_cast<int>(input.size())) == 1 &&
        EVP_CipherFinal_ex(ctx.get(), dst + written, &last) == 1;
    if (!ok) {
        // A bad block count or padding leaves a reason on OpenSSL's per-thread queue; drop it so it
        // is not reported against somebody else's later call.
        ERR_clear_error();
        return std::nullopt;
    }
    // Cuts the buffer to what was produced: an 8-byte cipher of 5 plain bytes gives `written` 0
    // and `last` 5.
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

struct Utf8Scan {
    std::size_t length; // bytes taken: a whole character, or the maximal subpart to replace
    bool valid;
};

// Well-formed sequences after Unicode table 3-7: the second byte's range depends on the lead byte
// (E0, ED, F0 and F4 are narrower), every other continuation byte is 80..BF.
Utf8Scan ScanUtf8(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) return {1, true};
    int continuations = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    // C0 and C1 could only begin overlong forms, and F5 upwards would pass U+10FFFF; like a stray
    // continuation byte, they fall through to the one-byte invalid result.
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuations = 2;
        // The narrowed ranges shut out overlong forms (E0, F0), surrogates (ED) and values above
        // U+10FFFF (F4).
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuations = 3;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return {1, false};
    }
    std::size_t n = 1;
    for (int k = 0; k < continuations; ++k, ++n) {
        if (i + n >= s.size()) return {n, false};
        const auto b = static_cast<unsigned char>(s[i + n]);
        // The offending byte is not counted, so the caller scans it again as a lead: E2 82 41
        // gives two invalid bytes, then a valid "A".
        if (b < lo || b > hi) return {n, false};
        // Only the second byte has a narrowed range.
        lo = 0x80;
        hi = 0xBF;
    }
    return {n, true};
}

} // namespace

// The 16-byte digest has just the length RunTripleDes needs for its key.
Cipher::Digest Cipher::Md5(std::string_view bytes) {
    Digest digest{};
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr);
    return digest;
}

std::string Cipher::Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) return std::string(64, '0');
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0xF]);
    }
    return hex;
}

std::optional<std::string> Cipher::EncryptTripleDes(const Digest& key, std::string_view plain) {
    return RunTripleDes(key, plain, true);
}

std::optional<std::string> Cipher::DecryptTripleDes(const Digest& key, std::string_view cipher) {
    // Padding turns even an empty plain text into one whole block, so EncryptTripleDes never
    // yields such lengths.
    if (cipher.empty() || cipher.size() % 8 != 0) return std::nullopt;
    return RunTripleDes(key, cipher, false);
}

std::string Cipher::EncodeBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        // Missing bytes count as zero, and n bytes fill n + 1 digits, the rest being "=". "M"
        // (0x4D) makes the group 0x4D0000, digits 19 and 16, so "TQ==".
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            out.push_back(k <= n ? kBase64Alphabet[(group >> (18 - 6 * k)) & 0x3F] : '=');
    }
    return out;
}

std::optional<std::string> Cipher::DecodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    // At most two "=" count as padding; a third is left among the digits and refused there.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    const std::size_t digits = text.size() - padding;
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int v = Base64Index(text[i]);
        if (v < 0) return std::nullopt; // also catches "=" anywhere but the end
        group = (group << 6) | static_cast<std::uint32_t>(v);
        if (i % 4 == 3) {
            out.push_back(static_cast<char>((group >> 16) & 0xFF));
            out.push_back(static_cast<char>((group >> 8) & 0xFF));
            out.push_back(static_cast<char>(group & 0xFF));
            group = 0;
        }
    }
    // Two leftover digits hold 12 bits, one byte and 4 spare; three hold 18, two bytes and 2
    // spare. Spare bits must be zero: "TQ==" gives 1232 >> 4 = 0x4D, but "TR==" is refused, so no
    // two texts decode to the same bytes.
    if (padding == 2) {
        if ((group & 0x0F) != 0) return std::nullopt;
        out.push_back(static_cast<char>((group >> 4) & 0xFF));
    } else if (padding == 1) {
        if ((group & 0x03) != 0) return std::nullopt;
        out.push_back(static_cast<char>((group >> 10) & 0xFF));
        out.push_back(static_cast<char>((group >> 2) & 0xFF));
    }
    return out;
}

// Each invalid stretch becomes one U+FFFD, however many bytes it spans. ScanUtf8 takes at least
// one byte, so the loop always ends.
std::string Cipher::DecodeUtf8Lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Scan scan = ScanUtf8(bytes, i);
        if (scan.valid)
            out.append(bytes.substr(i, scan.length));
        else
            out.append("\xEF\xBF\xBD");
        i += scan.length;
    }
    return out;
}

// Stops at the first malformed sequence; empty input is valid.
bool Cipher::IsValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Scan scan = ScanUtf8(bytes, i);
        if (!scan.valid) return false;
        i += scan.length;
    }
    return true;
}

} // namespace engine
