/*
 * Does arithmetic on masked numbers: each operator unmasks both operands, computes in 64 bits,
 * wraps the result to 32 and stores it under a newly drawn mask.
 */
#include "play/SafeInt.h"

#include "core/NumberText.h"
#include "engine/core/Random.h"

#include <limits>

namespace {
// Keeps the low 32 bits: 2147483647 + 1 is 2147483648 in 64 bits and comes back as -2147483648.
std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
} // namespace

SafeInt::SafeInt(std::int32_t plain) {
    bitmask = engine::Random::Range(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    // XOR with the same mask undoes itself, which is how GetValue reads the number.
    value = plain ^ bitmask;
}

SafeInt::SafeInt(std::string_view text) : SafeInt(ParseInt32(text).value_or(0)) {}

SafeInt operator+(const SafeInt& a, const SafeInt& b) {
    return SafeInt(Wrap(static_cast<std::int64_t>(a.GetValue()) + b.GetValue()));
}
SafeInt operator-(const SafeInt& a, const SafeInt& b) {
    return SafeInt(Wrap(static_cast<std::int64_t>(a.GetValue()) - b.GetValue()));
}
SafeInt operator*(const SafeInt& a, const SafeInt& b) {
    return SafeInt(Wrap(static_cast<std::int64_t>(a.GetValue()) * b.GetValue()));
}
SafeInt operator/(const SafeInt& a, const SafeInt& b) {
    // INT_MIN / -1 overflows; in 64 bits it wraps like the other operations.
    return SafeInt(Wrap(static_cast<std::int64_t>(a.GetValue()) / b.GetValue()));
}
