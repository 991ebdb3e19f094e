/*
 * Treats every permission as granted, so the answer never depends on its name.
 */
#include "engine/platform/Permissions.h"

namespace engine {

bool Permissions::IsGranted(const std::string&) { return true; }

void Permissions::Request(const std::string&, std::function<void()> onGranted, std::function<void()>) {
    if (onGranted) onGranted();
}

} // namespace engine
