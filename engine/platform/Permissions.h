#pragma once
// Runtime permissions. On desktop every permission is granted; the phone build asks the system.
#include <functional>
#include <string>

namespace engine {

class Permissions {
public:
    static bool IsGranted(const std::string& permission);
    // Asks the user; exactly one of the callbacks runs later on the main thread.
    static void Request(const std::string& permission, std::function<void()> onGranted,
                        std::function<void()> onDenied);
};

} // namespace engine
