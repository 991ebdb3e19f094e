#pragma once
// Development diagnostics. Every call compiles to nothing unless the build defines ENABLE_LOG;
// release builds never define it, so no game code depends on these calls having effects.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <string_view>

class DebugLog {
public:
#ifdef ENABLE_LOG
    static constexpr bool isDebugBuild = true;
    static void Log(std::string_view message);
    static void Log(std::string_view message, const void* context);
    static void LogError(std::string_view message);
    static void LogError(std::string_view message, const void* context);
    static void LogWarning(std::string_view message);
    static void LogWarning(std::string_view message, const void* context);
    static void DrawLine(engine::Vector3 start, engine::Vector3 end, engine::Color color, float duration = 0, bool depthTest = true);
    static void DrawRay(engine::Vector3 start, engine::Vector3 dir, engine::Color color, float duration = 0, bool depthTest = true);
    // Raises a plain error (std::logic_error) when the condition is false.
    static void Assert(bool condition);
#else
    static constexpr bool isDebugBuild = false;
    static void Log(std::string_view) {}
    static void Log(std::string_view, const void*) {}
    static void LogError(std::string_view) {}
    static void LogError(std::string_view, const void*) {}
    static void LogWarning(std::string_view) {}
    static void LogWarning(std::string_view, const void*) {}
    static void DrawLine(engine::Vector3, engine::Vector3, engine::Color, float = 0, bool = true) {}
    static void DrawRay(engine::Vector3, engine::Vector3, engine::Color, float = 0, bool = true) {}
    static void Assert(bool) {}
#endif
};
