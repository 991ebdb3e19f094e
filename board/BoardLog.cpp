/*
 * Writes timestamped lines to standard error under one process-wide lock; Log escapes nothing
 * itself, so callers pass outside text through Escaped first.
 */
#include "BoardLog.h"

#include "BoardTime.h"

#include <cstdio>
#include <mutex>

namespace board {

void Log(const std::string& line) {
    static std::mutex mutex;
    const std::string text = FormatInstant(Clock().Now()) + " " + line + "\n";
    std::lock_guard lock(mutex);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// `max` counts input bytes, so the result can reach four times that plus the dots.
std::string Escaped(std::string_view text, std::size_t max) {
    std::string out;
    for (char c : text.substr(0, max)) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7f || c == '\\' || c == '"') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            out += buf;
        } else {
            out += c;
        }
    }
    if (text.size() > max) out += "...";
    return out;
}

} // namespace board
