#pragma once
// The mobile ad network the game talks to: banners, interstitials and rewarded videos, each an
// Ad object that loads, shows and reports its events. AdNetwork::Current() is the installed
// network (tests install AdNetworkFake); the game installs the house network at start-up.
//
// Events reach an ad's listener on the main thread, in a later frame than the call that caused
// them (never from inside LoadAd or Show), and never after the ad is destroyed.
#include <functional>
#include <memory>
#include <string>

namespace engine {

enum class AdEvent { Loaded, FailedToLoad, Opening, Started, Rewarded, Closed, LeftApplication };
const char* ToString(AdEvent event);

using AdListener = std::function<void(AdEvent)>;

class Ad {
public:
    virtual ~Ad() = default;
    // Starts loading a new ad; Loaded or FailedToLoad follows. Drops an ad loaded before.
    virtual void LoadAd() = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the loaded ad (nothing when none is): Opening, then Closed when the player leaves it
    // (a rewarded video also Started, and Rewarded once watched to the end).
    virtual void Show() = 0;
    // Takes the ad off the screen for good; no event follows.
    virtual void Destroy() = 0;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // The installed network. Before one is installed: a network that never fills an ad.
    static AdNetwork& Current();
    // Installs `network` over whatever was there (tests install their fake before the game starts).
    static void Install(std::unique_ptr<AdNetwork> network);
    // The game's own choice at start-up: installed unless Install put one there first.
    static void InstallDefault(std::unique_ptr<AdNetwork> network);

    // Starts the network for the application `appId`.
    virtual void Initialize(const std::string& appId) = 0;
    // A banner along the top edge of the screen, shown as soon as it has loaded.
    virtual std::unique_ptr<Ad> CreateBanner(const std::string& unitId, AdListener listener) = 0;
    // A full-screen ad over the game.
    virtual std::unique_ptr<Ad> CreateInterstitial(const std::string& unitId, AdListener listener) = 0;
    // A full-screen video that grants a reward when it has played to its end.
    virtual std::unique_ptr<Ad> CreateRewardedVideo(const std::string& unitId, AdListener listener) = 0;
};

// The second network: rewarded videos only, by placement name ("" = the default placement).
class VideoAdNetwork {
public:
    enum class ShowResult { Failed, Skipped, Finished };
    using ResultCallback = std::function<void(ShowResult)>;

    virtual ~VideoAdNetwork() = default;

    static VideoAdNetwork& Current();
    static void Install(std::unique_ptr<VideoAdNetwork> network);
    static void InstallDefault(std::unique_ptr<VideoAdNetwork> network);

    virtual bool IsInitialized() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsReady(const std::string& placement = {}) const = 0;
    // The result comes once, on the main thread, when the video ends or cannot be shown.
    virtual void Show(const std::string& placement, ResultCallback result = {}) = 0;
};

} // namespace engine
