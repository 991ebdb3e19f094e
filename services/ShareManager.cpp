#include "services/ShareManager.h"

#include "core/GameSettings.h"
#include "core/RunServices.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/platform/Paths.h"
#include "engine/sdk/SharePlugin.h"

ShareManager::ShareManager(const GameSettings& settings, engine::SharePlugin& plugin)
    : FACEBOOK_ID(settings.facebookAppId), m_plugin(plugin) {}

ShareManager& ShareManager::Instance() {
    if (auto* live = engine::GameObject::FindObjectOfType<ShareManager>()) return *live;
    const RunServices& run = RunServices::Of(engine::App::Current(), "ShareManager");
    auto& object = engine::GameObject::Create("ShareManager");
    engine::GameObject::DontDestroyOnLoad(object);
    return object.AddComponent<ShareManager>(run.settings, run.share);
}

const char* ShareManager::ToString(SocialType type) {
    switch (type) {
    case SocialType::FACEBOOK:
        return "FACEBOOK";
    case SocialType::TWITTER:
        return "TWITTER";
    case SocialType::CHATTO:
        return "CHATTO";
    }
    return "";
}

bool ShareManager::SharePost(SocialType type, const std::string& message, const std::string& url,
                             const std::string& imageName) {
    const std::string& folder = engine::Paths::PersistentDataPath();
    std::string image = imageName.empty() ? folder : folder + "/" + imageName;
    engine::Trace::Emit("share",
                        {{"type", ToString(type)}, {"message", message}, {"url", url}, {"image", image}});
    return m_plugin.CallSharePost(static_cast<engine::ShareTarget>(type), message, url, image, FACEBOOK_ID);
}
