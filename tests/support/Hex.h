#pragma once
// Bytes as lower-case hexadecimal, for comparing digests and ciphertexts with vectors.
#include <string>
#include <string_view>

inline std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 0xF]);
    }
    return out;
}
