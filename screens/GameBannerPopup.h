#pragma once
// The home screen's banner for one of our other games, shown once per run of the game: on each
// HOME (until a banner has been shown) it fetches GameBanner.json through the web request runner;
// when the document is on, one of its eligible entries (switched on, not this game) is picked with
// the game's shared random generator and its picture is read through the picture cache
// (ImageCache) and shown at its own size, with LANDING (opens the game's page in the browser; the
// popup stays) and CLOSE. Once the window opens, the game manager's banner flag is set.
//
// Nothing is shown, and the next HOME tries again, when the fetch fails (silently), the document
// is off, is not a banner document (not JSON, no `games`), has no eligible entry, or the picture
// cannot be had; a time-out shows the runner's communication-error alert. The backdrop takes
// every touch, so nothing behind it is pressed. Starts hidden. Traces the panel "banner" when its
// window opens and when the popup goes away.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "screens/PanelTrace.h"
#include "services/ContentJson.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class HttpClient;
class HttpRequest;
class Image;
} // namespace engine
class Config;
class PopupCurve;

class GameBannerPopup : public engine::Component {
public:
    // The banner's addresses come from `config`, its picture through `http`; both outlive the popup.
    GameBannerPopup(const Config& config, engine::HttpClient& http) : m_config(config), m_http(http) {}

    void ShowGameBannerPopup();
    // Every press clicks first; "CLOSE" closes the window, "LANDING" opens the landing page.
    void OnTouchButton(const std::string& name);
    // The window is shown and not sliding away.
    bool IsWindowOpen() const;
    // The entries that may be picked, in document order: switched on, not the game `ownId`.
    static std::vector<const GameBannerJson*> Eligible(const GameBannerJsonArray& document, const std::string& ownId);

    PopupCurve* m_popupCurve = nullptr;        // set in the scene: the window's motion
    engine::Image* m_gameBannerImage = nullptr; // set in the scene
    // Set in the scene: the screen-wide backdrop, shown with the window (not while the picture
    // loads, when nothing of the popup is to be seen or in the way).
    engine::GameObject* m_backdrop = nullptr;
    // Given by the play scene: the round is still at its home screen (a banner shows only there).
    std::function<bool()> m_isAtHome;
    std::string m_landingPageURL;
    GameBannerJsonArray m_gameBannerJsonArray;

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnSuccess(engine::HttpRequest& request);
    engine::Task CSetGameBanner();

    const Config& m_config;
    engine::HttpClient& m_http;
    engine::CoroutineHandle m_fetch{}; // the document request of the latest HOME
    PanelTrace m_trace{"banner"};
};
