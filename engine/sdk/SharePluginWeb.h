#pragma once
// The share plugin in the browser page (SharePlugin::CreateShipped() there).
// FACEBOOK and TWITTER: where the browser can share files (navigator.canShare({files}) says yes
// for the post with the screenshot), the post goes to the browser's share sheet
// (navigator.share: the picture as a PNG file, the message as its text, the address as its url);
// otherwise, and when the sheet fails for another reason than the player closing it, the
// networks' web share pages open in a new tab, the same pages the desktop opens (UrlOpener).
// CHATTO: the message and the address go to the clipboard through the Clipboard API
// (navigator.clipboard.writeText); where the browser refuses, the page's copy command on a
// selected text field; where that fails too, a box of the browser shows the text selected for
// the player to copy by hand. The note "Copied! ..." shows once the text really is on the
// clipboard. The clipboard answers later, between frames.
// Trace: "share_web" {type, via: "share_sheet" | "page" | "clipboard"} for each post handed on;
// "clipboard" {copied} when the browser has answered a CHATTO copy.
#include "engine/sdk/SharePlugin.h"

namespace engine {

class SharePluginWeb : public SharePlugin {
public:
    bool CallSharePost(ShareTarget type, const std::string& message, const std::string& url,
                       const std::string& imagePath, const std::string& facebookId) override;

    // The MIME type the share sheet gets for a picture file, by its name's ending; "" for a
    // name that is no PNG or JPEG picture (then the post goes without it).
    static std::string PictureType(const std::string& path);
};

} // namespace engine
