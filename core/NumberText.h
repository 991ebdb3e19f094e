#pragma once
// Reading integers that the game keeps as text (saved values, scores).
#include <cstdint>
#include <optional>
#include <string_view>

// Parses a signed 32-bit decimal integer: optional white space (space, tab, CR, LF, VT, FF)
// around it, an optional leading "+" or "-", then at least one ASCII digit (leading zeros are
// fine: "007" is 7). Anything else, or a value outside the 32-bit range, gives no value.
std::optional<std::int32_t> ParseInt32(std::string_view text);
