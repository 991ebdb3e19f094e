#pragma once
// Opens web pages in the player's browser. Only http:// and https:// addresses are ever opened:
// anything else (file:, javascript:, a program's own scheme, user information before the host
// as in "https://a.example@b.example/", malformed text) is refused with a log line. Every accepted address traces `open_url` {url}; a run with a window then hands it to
// the desktop (SDL_OpenURL), a headless run only traces it. The browser page opens it in a new
// tab that gets no handle on the game's page (noopener, noreferrer).
// Main thread only.
#include <string>

namespace engine {

class UrlOpener {
public:
    // True when the address was accepted (a window run cannot tell whether a browser came up).
    static bool Open(const std::string& url);
    // True for an http:// or https:// address with a host, no user information and no spaces or
    // control characters.
    static bool IsWebAddress(const std::string& url);
};

} // namespace engine
