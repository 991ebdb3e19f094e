// One stored entry's text through every step of the decoder, and names from arbitrary bytes.
#include "FuzzSupport.h"

#include "core/EncryptPlayerPrefs.h"
#include "engine/core/Utf8.h"
#include "engine/storage/Cipher.h"

#include <cstdlib>

using engine::Cipher;
using engine::Utf8;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Text(data, size);
    const auto key = Cipher::Md5(EncryptPlayerPrefs::DEFAULT_ENCRYPT_KEY);
    if (auto bytes = Cipher::DecodeBase64(text)) {
        if (Cipher::EncodeBase64(*bytes) != text) std::abort(); // strict: only what we write is read
        if (auto plain = Cipher::DecryptTripleDes(key, *bytes)) (void)Utf8::IsValid(*plain);
    }
    const std::string decoded = Utf8::Lossy(text);
    if (!Utf8::IsValid(decoded)) std::abort();
    if (Utf8::IsValid(text) && decoded != text) std::abort();
    if (auto round = Cipher::EncryptTripleDes(key, text)) {
        if (Cipher::DecryptTripleDes(key, *round) != text) std::abort();
    }
    (void)EncryptPlayerPrefs::PrefName(text);
    return 0;
}
