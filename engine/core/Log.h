#pragma once
// The engine's log: one line per message on standard error. Environment failures (no audio
// device, unreadable picture, server down) are reported here and then handled by a fallback.
// A message stays one line of text: control bytes (newlines too) and bytes that are not UTF-8
// are written as \xNN. Any thread.
#include <string_view>

namespace engine {

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // Quiet mode drops Info lines (tests and headless demos keep their output short).
    static void SetQuiet(bool quiet);
    // Drops Info and Warning lines: only errors are written (a tool whose output is read by
    // another program).
    static void SetErrorsOnly(bool errorsOnly);
};

} // namespace engine
