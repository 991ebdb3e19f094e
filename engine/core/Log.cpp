#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace engine {
namespace {
bool g_quiet = false;
bool g_errorsOnly = false;
std::mutex g_mutex;

// The length of the valid UTF-8 sequence at the start of `s`, or 0.
std::size_t Utf8Length(std::string_view s) {
    const auto c = static_cast<unsigned char>(s[0]);
    std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (n == 0 || s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
    const auto c1 = static_cast<unsigned char>(s[1]);
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))
        return 0;
    return n;
}

// One line whatever the message holds: control bytes (a newline among them) and bytes that are
// not UTF-8 are written as \xNN, so outside input can neither fake a line nor drive a terminal.
std::string Printable(std::string_view message) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(message.size());
    for (std::size_t i = 0; i < message.size();) {
        const auto c = static_cast<unsigned char>(message[i]);
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
            ++i;
        } else if (std::size_t n = c >= 0x80 ? Utf8Length(message.substr(i)) : 0; n > 0) {
            out.append(message.substr(i, n));
            i += n;
        } else {
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
            ++i;
        }
    }
    return out;
}

void Write(const char* level, std::string_view message) {
    const std::string line = Printable(message);
    std::lock_guard lock(g_mutex);
    std::fprintf(stderr, "[zibbo] %s%s\n", level, line.c_str());
}
} // namespace

void Log::Info(std::string_view message) {
    if (!g_quiet && !g_errorsOnly) Write("", message);
}
void Log::Warning(std::string_view message) {
    if (!g_errorsOnly) Write("warning: ", message);
}
void Log::Error(std::string_view message) { Write("error: ", message); }
void Log::SetQuiet(bool quiet) { g_quiet = quiet; }
void Log::SetErrorsOnly(bool errorsOnly) { g_errorsOnly = errorsOnly; }

} // namespace engine
