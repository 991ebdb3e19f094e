#pragma once
// Randomness, digests and keyed hashes from OpenSSL, for tokens, seeds and the daily towers.
// All of them may run on any thread.
#include <cstdint>
#include <string>
#include <string_view>

namespace board {

// `n` bytes from OpenSSL's generator; throws std::runtime_error if it fails.
std::string RandomBytes(std::size_t n);
std::uint32_t RandomUint32();
std::string Hex(std::string_view bytes);
// SHA-256 of `bytes`, as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);
// HMAC-SHA-256 of `data` keyed by `key` (32 raw bytes).
std::string HmacSha256(std::string_view key, std::string_view data);

} // namespace board
