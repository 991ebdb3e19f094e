#pragma once
// The share plugin on desktop. FACEBOOK and TWITTER open the networks' public web share pages in
// the browser (through UrlOpener, so a headless run only traces "open_url"), with the message
// and the address percent-encoded into the page's query; a web page cannot take a picture, so
// the picture stays with the player (SAVE puts it into the pictures folder). CHATTO has no web
// page: the message and the address go to the clipboard, and a short note says so
// (SharePlugin::CopiedNote, in the player's language).
#include "engine/sdk/SharePlugin.h"

#include <string>
#include <string_view>

namespace engine {

class SharePluginDesktop : public SharePlugin {
public:
    static constexpr const char* kFacebookPage = "https://www.facebook.com/sharer/sharer.php";
    static constexpr const char* kTwitterPage = "https://twitter.com/intent/tweet";

    bool CallSharePost(ShareTarget type, const std::string& message, const std::string& url,
                       const std::string& imagePath, const std::string& facebookId) override;

    // The page a post opens (FACEBOOK, TWITTER), or "" for CHATTO.
    static std::string SharePage(ShareTarget type, const std::string& message, const std::string& url);
    // What CHATTO puts on the clipboard: the message, a space, the address (either may be empty).
    static std::string ClipboardText(const std::string& message, const std::string& url);
    // RFC 3986 percent-encoding: every byte but A-Z a-z 0-9 - . _ ~ becomes %XX (UTF-8 bytes
    // one by one), so a message can never add or change a query field of the page.
    static std::string PercentEncode(std::string_view text);
};

} // namespace engine
