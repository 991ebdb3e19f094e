/*
 * Forwards messages to the engine's log and turns a failed assertion into an exception. The bodies
 * exist only under ENABLE_LOG, because without it the header already defines each function as an
 * empty inline one.
 */
#include "core/DebugLog.h"

#ifdef ENABLE_LOG
#include "engine/core/Log.h"

#include <stdexcept>
#include <string>

void DebugLog::Log(std::string_view message) { engine::Log::Info(message); }
// The context pointer is accepted but not logged.
void DebugLog::Log(std::string_view message, const void*) { engine::Log::Info(message); }
void DebugLog::LogError(std::string_view message) { engine::Log::Error(message); }
void DebugLog::LogError(std::string_view message, const void*) { engine::Log::Error(message); }
void DebugLog::LogWarning(std::string_view message) { engine::Log::Warning(message); }
void DebugLog::LogWarning(std::string_view message, const void*) { engine::Log::Warning(message); }
// Lines and rays draw nothing, even with ENABLE_LOG.
void DebugLog::DrawLine(engine::Vector3, engine::Vector3, engine::Color, float, bool) {}
void DebugLog::DrawRay(engine::Vector3, engine::Vector3, engine::Color, float, bool) {}
void DebugLog::Assert(bool condition) {
    if (!condition) throw std::logic_error("assertion failed");
}
#endif
