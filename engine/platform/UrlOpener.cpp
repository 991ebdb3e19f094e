#include "engine/platform/UrlOpener.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/Window.h"

#include <SDL_misc.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cctype>

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {
// A new tab that cannot reach back into the game's page (no window.opener, no referrer).
EM_JS(void, BrowserOpenTab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});
} // namespace
#endif

bool UrlOpener::IsWebAddress(const std::string& url) {
    std::string lower(url.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::size_t start = 0;
    if (lower.rfind("https://", 0) == 0)
        start = 8;
    else if (lower.rfind("http://", 0) == 0)
        start = 7;
    else
        return false;
    if (start >= url.size() || url[start] == '/' || url[start] == ':' || url[start] == '?' ||
        url[start] == '#')
        return false; // no host
    // "https://example.com@evil.example/" goes to evil.example: a page with user information
    // before its host is never opened.
    const std::size_t authorityEnd = url.find_first_of("/?#", start);
    if (url.substr(start, authorityEnd - start).find('@') != std::string::npos) return false;
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
}

bool UrlOpener::Open(const std::string& url) {
    if (!IsWebAddress(url)) {
        Log::Warning("refused to open \"" + url + "\": only http:// and https:// addresses are opened");
        return false;
    }
    Trace::Emit("open_url", {{"url", url}});
#ifdef __EMSCRIPTEN__
    BrowserOpenTab(url.c_str());
    return true;
#endif
    // Headless runs (and replays, whose window is of the dummy driver) open nothing.
    if (Window::OnScreen()) {
        if (SDL_OpenURL(url.c_str()) != 0)
            Log::Warning(std::string("cannot open a browser: ") + SDL_GetError());
    }
    return true;
}

} // namespace engine
