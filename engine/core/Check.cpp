/*
 * Ends the program with a message on standard error.
 */
#include "engine/core/Check.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void FailCheck(std::string_view what) {
    // The precision bounds the read, since a string_view need not end in a null.
    std::fprintf(stderr, "zibbo: %.*s\n", static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

} // namespace engine
