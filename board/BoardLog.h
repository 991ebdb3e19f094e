#pragma once
// The board's log: one line per event on standard error, each starting with the UTC time.
// Lines never hold a token, a token's hash or the secret; texts from outside are escaped
// (\xNN for control bytes and anything that is not printable ASCII). Any thread.
#include <string>
#include <string_view>

namespace board {

void Log(const std::string& line);
// `text` with control characters, quotes and bytes outside printable ASCII escaped, cut to `max`.
std::string Escaped(std::string_view text, std::size_t max = 120);

} // namespace board
