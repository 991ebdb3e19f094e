#include "engine/sdk/SharePluginWeb.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/UrlOpener.h"
#include "engine/sdk/SharePluginDesktop.h"
#include "engine/storage/Files.h"
#include "engine/ui/Toast.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace {

const char* TargetName(ShareTarget type) {
    switch (type) {
    case ShareTarget::FACEBOOK:
        return "FACEBOOK";
    case ShareTarget::TWITTER:
        return "TWITTER";
    case ShareTarget::CHATTO:
        return "CHATTO";
    }
    return "";
}

// The screenshot shared with a post is at most this large; a bigger file goes unshared.
constexpr std::size_t kMaxPictureBytes = 8u << 20;

#ifdef __EMSCRIPTEN__
// Hands the post to the browser's share sheet when it can share the picture file: 1, the sheet
// was asked (it answers later); 0, the browser cannot share it (the caller opens the web page).
// A failed sheet (other than the player closing it) opens `page` in a new tab instead.
EM_JS(int, BrowserShareFile, (const char* page, const char* text, const char* url, const char* name,
                              const char* type, const unsigned char* bytes, int size), {
    if (size <= 0 || typeof File !== "function" || !navigator.share || !navigator.canShare) return 0;
    var data;
    try {
        var file = new File([HEAPU8.slice(bytes, bytes + size)], UTF8ToString(name), { type: UTF8ToString(type) });
        data = { files: [file], text: UTF8ToString(text), url: UTF8ToString(url) };
        if (!navigator.canShare(data)) return 0;
    } catch (e) {
        return 0;
    }
    var fallback = UTF8ToString(page);
    navigator.share(data).catch(function (e) {
        if (e && e.name === "AbortError") return; // the player closed the sheet
        console.warn("share sheet failed (" + e + "); opening the web share page");
        window.open(fallback, "_blank", "noopener,noreferrer");
    });
    return 1;
});

// Puts `text` on the clipboard and tells zibbo_web_copied how it went (later, between frames).
EM_JS(void, BrowserCopy, (const char* textPtr), {
    var text = UTF8ToString(textPtr);
    function done(copied) { _zibbo_web_copied(copied ? 1 : 0); }
    function byCommand() {
        var copied = false;
        try {
            var field = document.createElement("textarea");
            field.value = text;
            field.setAttribute("readonly", "");
            field.style.position = "fixed";
            field.style.opacity = "0";
            document.body.appendChild(field);
            field.select();
            copied = document.execCommand("copy");
            document.body.removeChild(field);
        } catch (e) {
            copied = false;
        }
        if (!copied) window.prompt("CHATTO", text); // the post, selected to copy by hand
        done(copied);
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).then(function () { done(true); }, function (e) {
            console.warn("the clipboard refused the text (" + e + ")");
            byCommand();
        });
    } else {
        byCommand();
    }
});
#endif

} // namespace

std::string SharePluginWeb::PictureType(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    return {};
}

bool SharePluginWeb::CallSharePost(ShareTarget type, const std::string& message, const std::string& url,
                                   const std::string& imagePath, const std::string& /*facebookId*/) {
    if (type == ShareTarget::CHATTO) {
        Trace::Emit("share_web", {{"type", TargetName(type)}, {"via", "clipboard"}});
#ifdef __EMSCRIPTEN__
        BrowserCopy(SharePluginDesktop::ClipboardText(message, url).c_str());
#endif
        return true;
    }
    const std::string page = SharePluginDesktop::SharePage(type, message, url);
    if (!UrlOpener::IsWebAddress(page)) return false;
#ifdef __EMSCRIPTEN__
    const std::string pictureType = PictureType(imagePath);
    std::optional<std::string> picture;
    if (!pictureType.empty() && Files::Exists(imagePath) && !Files::IsDirectory(imagePath))
        picture = Files::ReadAll(imagePath, kMaxPictureBytes);
    if (picture && !picture->empty()) {
        const std::string name = std::filesystem::path(imagePath).filename().string();
        if (BrowserShareFile(page.c_str(), message.c_str(), url.c_str(), name.c_str(), pictureType.c_str(),
                             reinterpret_cast<const unsigned char*>(picture->data()),
                             static_cast<int>(picture->size()))) {
            Trace::Emit("share_web", {{"type", TargetName(type)}, {"via", "share_sheet"}, {"file", name}});
            return true;
        }
    }
#else
    (void)imagePath;
    (void)kMaxPictureBytes;
#endif
    Trace::Emit("share_web", {{"type", TargetName(type)}, {"via", "page"}});
    return UrlOpener::Open(page);
}

} // namespace engine

#ifdef __EMSCRIPTEN__
// The browser's answer to a CHATTO copy.
extern "C" EMSCRIPTEN_KEEPALIVE void zibbo_web_copied(int copied) {
    engine::Trace::Emit("clipboard", {{"copied", copied != 0}});
    if (!copied) {
        engine::Log::Warning("the post could not be put on the clipboard; the page showed it to copy by hand");
        return;
    }
    if (engine::App::Exists()) engine::Toast::Show(engine::SharePlugin::CopiedNote());
}
#endif
