#pragma once
// Hands a post to the maker's share plugin (the run's engine::SharePlugin). A singleton component
// on its own object "ShareManager", which survives scene loads.
//
// Trace: "share" {type: FACEBOOK | TWITTER | CHATTO, message, url, image: the path handed to the
// plugin} for every post.
#include "engine/core/Component.h"

#include <string>

namespace engine {
class SharePlugin;
}
struct GameSettings;

class ShareManager : public engine::Component {
public:
    enum class SocialType { FACEBOOK = 0, TWITTER = 1, CHATTO = 2 };

    // The account comes from `settings`; `plugin` outlives the manager.
    ShareManager(const GameSettings& settings, engine::SharePlugin& plugin);

    // Setting "facebook_app_id": the Facebook application every post goes through (16 digits).
    const std::string FACEBOOK_ID;

    // The live manager; creates the object "ShareManager" with one of the run's plugin when none
    // exists.
    static ShareManager& Instance();

    // Posts through the plugin with the picture `imageName` of the persistent data folder (an
    // empty name hands the folder itself). False when the plugin could not take the post.
    bool SharePost(SocialType type, const std::string& message, const std::string& url,
                   const std::string& imageName);

    static const char* ToString(SocialType type);
    // The note the plugin shows once a CHATTO post is on the clipboard, by the game's language
    // index (LanguageText::GetLanguage); English for any other.
    static const char* CopiedNote(int language);

private:
    engine::SharePlugin& m_plugin;
};
