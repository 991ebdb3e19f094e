/*
 * Turns a post into a browser page or clipboard text. CallSharePost sends FACEBOOK and TWITTER
 * through SharePage, which escapes both fields with PercentEncode, and on to UrlOpener; CHATTO
 * goes through ClipboardText to SDL. The helpers keep no state, and SharePluginWeb builds its
 * posts with SharePage and ClipboardText as well.
 */
#include "engine/sdk/SharePluginDesktop.h"

#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Toast.h"

#include <SDL_clipboard.h>
#include <SDL_error.h>

namespace engine {

std::string SharePluginDesktop::PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // A plain char may be signed, and a negative value would index outside kHex. As unsigned,
        // byte 0xC3 gives kHex[12] and kHex[3], so "%C3".
        auto c = static_cast<unsigned char>(ch);
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string SharePluginDesktop::SharePage(ShareTarget type, const std::string& message,
                                          const std::string& url) {
    switch (type) {
    case ShareTarget::FACEBOOK:
        return std::string(kFacebookPage) + "?u=" + PercentEncode(url) + "&quote=" + PercentEncode(message);
    case ShareTarget::TWITTER:
        return std::string(kTwitterPage) + "?text=" + PercentEncode(message) + "&url=" + PercentEncode(url);
    case ShareTarget::CHATTO:
        break;
    }
    return {};
}

std::string SharePluginDesktop::ClipboardText(const std::string& message, const std::string& url) {
    // Either part alone goes out without a stray space.
    if (message.empty()) return url;
    if (url.empty()) return message;
    return message + " " + url;
}

bool SharePluginDesktop::CallSharePost(ShareTarget type, const std::string& message, const std::string& url,
                                       const std::string& /*imagePath*/, const std::string& /*facebookId*/) {
    if (type != ShareTarget::CHATTO) return UrlOpener::Open(SharePage(type, message, url));
    // SDL answers 0 on success; the copied note must not show for text that never reached the
    // clipboard.
    if (SDL_SetClipboardText(ClipboardText(message, url).c_str()) != 0) {
        Log::Error(std::string("cannot put the post on the clipboard: ") + SDL_GetError());
        return false;
    }
    Toast::Show(CopiedNote());
    return true;
}

} // namespace engine
