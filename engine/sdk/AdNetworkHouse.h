#pragma once
// The ad networks we ship on desktop: "house ads" for the maker's own games. Every ad is a
// picture of one of our games: the banner pictures of the active entries of the promotion
// document (GameBanner.json: {"isActive", "games": [{"isActive", "imagePath", "aosBundleID",
// "landingPageURL", ...}]}, picture paths relative to the document's folder), an entry for this
// very game left out. The document is read once per run (until it has been read, each load asks
// for it again) and each load fetches one picture, straight through the HTTP client it is given
// (which must outlive the network and its ads); the pick is drawn from the network's own generator, so the game's shared random
// sequence is never touched. An ad counts as loaded once its picture is decoded in memory; any
// failure (no document, no eligible entry, a bad picture) is a FailedToLoad, nothing more.
//
// Shown ads are drawn by the engine's UI over everything but alerts: an interstitial fills the
// screen with the picture and a close button ("ad/CLOSE" for scripts); a rewarded video shows the
// picture with a countdown of kVideoSeconds that grants the reward when it runs out (closing
// earlier gives nothing); a banner is a strip along the top edge. Tapping the picture opens the
// entry's landing page. Trace: "panel" {"ad", shown} for the full-screen ones.
#include "engine/sdk/AdNetwork.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class HttpClient;
struct HouseAdState;

struct HouseAdOptions {
    std::string documentUrl;           // the promotion document
    std::string ownBundleId;           // this game's application identifier: never advertised
    std::optional<std::uint32_t> seed; // of the network's own generator; unset = from the system
    // The game's art for the close button: a round plate and a cross icon (sprite names);
    // empty = plain drawn shapes.
    std::string closePlateSprite;
    std::string closeIconSprite;
};

class AdNetworkHouse : public AdNetwork {
public:
    static constexpr float kVideoSeconds = 5.0f;

    AdNetworkHouse(HttpClient& http, HouseAdOptions options);
    ~AdNetworkHouse() override;

    void Initialize(const std::string& appId) override;
    std::unique_ptr<Ad> CreateBanner(const std::string& unitId, AdListener listener) override;
    std::unique_ptr<Ad> CreateInterstitial(const std::string& unitId, AdListener listener) override;
    std::unique_ptr<Ad> CreateRewardedVideo(const std::string& unitId, AdListener listener) override;

private:
    std::shared_ptr<HouseAdState> m_state;
};

// The second network on desktop: house videos by placement, the same pictures and countdown.
class VideoAdNetworkHouse : public VideoAdNetwork {
public:
    VideoAdNetworkHouse(HttpClient& http, HouseAdOptions options);
    ~VideoAdNetworkHouse() override;

    bool IsInitialized() const override;
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placement = {}) const override;
    void Show(const std::string& placement, ResultCallback result = {}) override;

private:
    std::shared_ptr<HouseAdState> m_state;
    std::unique_ptr<Ad> m_video;
    ResultCallback m_result;
    bool m_initialized = false;
    bool m_rewarded = false;
};

} // namespace engine
