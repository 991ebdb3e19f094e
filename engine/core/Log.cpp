#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
bool g_quiet = false;
bool g_errorsOnly = false;
std::mutex g_mutex;

void Write(const char* level, std::string_view message) {
    std::lock_guard lock(g_mutex);
    std::fprintf(stderr, "[zibbo] %s%.*s\n", level, static_cast<int>(message.size()), message.data());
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
