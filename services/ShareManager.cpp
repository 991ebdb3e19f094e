/*
 * Turns a post into one call of the share plugin: SharePost builds the picture's path, traces the
 * post, sets the clipboard note for the current language and then calls the plugin.
 */
#include "services/ShareManager.h"

#include "core/GameSettings.h"
#include "core/LanguageText.h"
#include "core/RunServices.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/platform/Paths.h"
#include "engine/sdk/SharePlugin.h"

// The id is copied, so later changes to the settings do not reach a live manager.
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
    // Reached only by a value outside the enumeration. Without a default label the compiler can
    // warn when a new enumerator is not handled.
    return "";
}

const char* ShareManager::CopiedNote(int language) {
    // By the game's language index: English, Korean, Japanese, traditional, simplified Chinese.
    static const char* const kNotes[] = {"Copied! Paste it into CHATTO", "복사했어요! CHATTO에 붙여 넣으세요",
                                         "コピーしました！CHATTOに貼り付けてね", "已複製！請貼到 CHATTO",
                                         "已复制！请粘贴到 CHATTO"};
    // The bound 5 is the number of notes and must grow with the table. Index 2 gives the Japanese
    // note, -1 and 5 the English one.
    return language >= 0 && language < 5 ? kNotes[language] : kNotes[0];
}

bool ShareManager::SharePost(SocialType type, const std::string& message, const std::string& url,
                             const std::string& imageName) {
    const std::string& folder = engine::Paths::PersistentDataPath();
    std::string image = imageName.empty() ? folder : folder + "/" + imageName;
    // Traced before the plugin is called, so a post it does not take is recorded too.
    engine::Trace::Emit("share",
                        {{"type", ToString(type)}, {"message", message}, {"url", url}, {"image", image}});
    // Set anew for each post, so a language change since the last one is picked up.
    engine::SharePlugin::SetCopiedNote(CopiedNote(LanguageText::GetLanguage()));
    // The cast relies on ShareTarget numbering its targets as SocialType does.
    return m_plugin.CallSharePost(static_cast<engine::ShareTarget>(type), message, url, image, FACEBOOK_ID);
}
