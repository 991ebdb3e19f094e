/*
 * Wraps OpenSSL's random generator, SHA-256 and HMAC so that callers work with strings. A failure
 * reported by OpenSSL becomes an exception, so no caller receives a half-filled buffer. Random
 * bytes and HMACs are returned raw, while Sha256Hex passes its digest through Hex.
 */
#include "Crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace board {

std::string RandomBytes(std::size_t n) {
    std::string out(n, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1)
        throw std::runtime_error("the random generator failed");
    return out;
}

std::uint32_t RandomUint32() {
    const std::string b = RandomBytes(4);
    std::uint32_t v = 0;
    // The first byte ends up highest: 01 02 03 04 gives 0x01020304. The unsigned cast keeps a byte
    // of 0x80 or more from spreading its sign over the upper bits.
    for (char c : b)
        v = (v << 8) | static_cast<unsigned char>(c);
    return v;
}

std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // Where char is signed, a high byte would otherwise give a negative index.
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return Hex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::string HmacSha256(std::string_view key, std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &length))
        throw std::runtime_error("HMAC-SHA-256 failed");
    return std::string(reinterpret_cast<const char*>(out), length);
}

} // namespace board
