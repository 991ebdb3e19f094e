#pragma once
// The mobile ad network the game talks to: banners, interstitials and rewarded videos, each an
// Ad object that loads, shows and reports its events. The runner owns the run's networks (the
// house networks, or a test's AdNetworkFake) and hands them to the game by reference.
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

    virtual bool IsInitialized() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsReady(const std::string& placement = {}) const = 0;
    // The result comes once, on the main thread, when the video ends or cannot be shown.
    virtual void Show(const std::string& placement, ResultCallback result = {}) = 0;
};

} // namespace engine
