#include "engine/sdk/SharePlugin.h"

#include "engine/sdk/SharePluginDesktop.h"
#include "engine/sdk/SharePluginWeb.h"

#include <utility>

namespace engine {
namespace {
std::unique_ptr<SharePlugin>& Installed() {
    static std::unique_ptr<SharePlugin> plugin;
    return plugin;
}
} // namespace

SharePlugin& SharePlugin::Current() {
    auto& plugin = Installed();
#ifdef __EMSCRIPTEN__
    if (!plugin) plugin = std::make_unique<SharePluginWeb>();
#else
    if (!plugin) plugin = std::make_unique<SharePluginDesktop>();
#endif
    return *plugin;
}

void SharePlugin::Install(std::unique_ptr<SharePlugin> plugin) {
    Installed() = std::move(plugin);
}

} // namespace engine
