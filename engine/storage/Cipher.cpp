#include "engine/storage/Cipher.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace engine {
namespace {

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// EVP's block calls take an int length: longer texts go through in pieces of whole groups.
constexpr std::size_t kBase64Piece = 3 << 16; // bytes; their text is 4 << 16 characters

std::optional<std::string> RunTripleDes(const Cipher::Digest& key, std::string_view input, bool encrypt) {
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    std::string out(input.size() + 8, '\0');
    int written = 0;
    int last = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    const auto* src = reinterpret_cast<const unsigned char*>(input.data());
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
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

} // namespace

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
    if (cipher.empty() || cipher.size() % 8 != 0) return std::nullopt;
    return RunTripleDes(key, cipher, false);
}

std::string Cipher::EncodeBase64(std::string_view bytes) {
    std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0'); // EVP_EncodeBlock ends with a NUL
    std::size_t written = 0;
    for (std::size_t i = 0; i < bytes.size(); i += kBase64Piece) {
        const std::size_t n = std::min(kBase64Piece, bytes.size() - i);
        written += static_cast<std::size_t>(
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                            reinterpret_cast<const unsigned char*>(bytes.data() + i), static_cast<int>(n)));
    }
    out.resize(written);
    return out;
}

std::optional<std::string> Cipher::DecodeBase64(std::string_view text) {
    // EVP_DecodeBlock is laxer than the rule: it trims white space and end-of-line marks, reads "="
    // anywhere as a zero digit and keeps the unused low bits. It writes three bytes for every four
    // characters, so the padding's zero bytes come off here; then exactly the texts that encode
    // back to themselves are accepted.
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    const std::size_t piece = kBase64Piece / 3 * 4;
    for (std::size_t i = 0; i < text.size(); i += piece) {
        const std::size_t n = std::min(piece, text.size() - i);
        if (EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data() + i / 4 * 3),
                            reinterpret_cast<const unsigned char*>(text.data() + i), static_cast<int>(n)) < 0)
            return std::nullopt;
    }
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    out.resize(out.size() - padding);
    if (EncodeBase64(out) != text) return std::nullopt;
    return out;
}

} // namespace engine
