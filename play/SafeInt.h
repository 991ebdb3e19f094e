#pragma once
// A score held in masked form: the stored word is the value XOR a random mask, redrawn on every
// store, so the plain number never sits in memory. A zero-initialised SafeInt holds 0.
#include <cstdint>
#include <string>
#include <string_view>

class SafeInt {
public:
    SafeInt() = default;
    explicit SafeInt(std::int32_t value);
    // Decimal text with optional sign and surrounding white space; anything else gives 0.
    explicit SafeInt(std::string_view text);

    std::int32_t GetValue() const { return bitmask ^ value; }
    std::string ToString() const { return std::to_string(GetValue()); }
    void Dispose() { bitmask = 0, value = 0; }

    // Signed 32-bit arithmetic that wraps around; division truncates toward zero (divisor != 0).
    friend SafeInt operator+(const SafeInt& a, const SafeInt& b);
    friend SafeInt operator-(const SafeInt& a, const SafeInt& b);
    friend SafeInt operator*(const SafeInt& a, const SafeInt& b);
    friend SafeInt operator/(const SafeInt& a, const SafeInt& b);

    std::int32_t bitmask = 0;
    std::int32_t value = 0;
};
