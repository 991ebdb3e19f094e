#pragma once
// Programmer errors that must stop the game in every build type (NDEBUG included): a scene built
// with a part missing, a manager used before its parts were set. The message names what is wrong.
#include <string_view>

namespace engine {

// Writes "zibbo: <what>" to standard error and aborts.
[[noreturn]] void FailCheck(std::string_view what);

// Aborts naming `what` when `part` is null.
inline void CheckWired(const void* part, std::string_view what) {
    if (!part) FailCheck(what);
}

} // namespace engine
