/*
 * Picks the plugin at compile time: the web one under Emscripten, the desktop one in any other
 * build.
 */
#include "engine/sdk/SharePlugin.h"

#include "engine/sdk/SharePluginDesktop.h"
#include "engine/sdk/SharePluginWeb.h"

namespace engine {

std::unique_ptr<SharePlugin> SharePlugin::CreateShipped() {
#ifdef __EMSCRIPTEN__
    return std::make_unique<SharePluginWeb>();
#else
    return std::make_unique<SharePluginDesktop>();
#endif
}

} // namespace engine
