#pragma once
// The maker's share plugin as the game sees it: one call that posts a message, a web address and
// a picture to Facebook, Twitter or the CHATTO messenger. The game expects no answer and shows no
// outcome of the post. The runner owns the run's plugin (CreateShipped: the desktop one, in the
// browser page the web one; or a test's SharePluginFake). Main thread only.
#include <memory>
#include <string>
#include <utility>

namespace engine {

// The share target, passed to the plugin as its number.
enum class ShareTarget { FACEBOOK = 0, TWITTER = 1, CHATTO = 2 };

class SharePlugin {
public:
    virtual ~SharePlugin() = default;

    // The plugin this platform ships.
    static std::unique_ptr<SharePlugin> CreateShipped();

    // The short note the shipped plugins show once a CHATTO post is on the clipboard; the game
    // sets it in the player's language before each post.
    static void SetCopiedNote(std::string note) { s_copiedNote = std::move(note); }
    static const std::string& CopiedNote() { return s_copiedNote; }

    // Posts `message` with `url` and, where `imagePath` names a file, that picture; `facebookId`
    // is the Facebook application the post goes through. False when the post could not be
    // handed on at all (the caller then stops handling that press).
    virtual bool CallSharePost(ShareTarget type, const std::string& message, const std::string& url,
                               const std::string& imagePath, const std::string& facebookId) = 0;

private:
    static inline std::string s_copiedNote = "Copied! Paste it into CHATTO";
};

} // namespace engine
