#pragma once
// The main ad network as the game uses it (the run's engine::AdNetwork): one interstitial kept
// loading from every HOME, shown after every second round; banner and rewarded-video operations
// ready for screens that would offer them. A singleton component on its own object
// "AdNetworkManager", which survives scene loads. Main thread only.
//
// Trace: "ad" {action: request | loaded | failed | show | closed | reward, type: BANNER |
// INTERSTITIAL | REWARD_BASED_VIDEO}.
#include "core/GameEnums.h"
#include "engine/core/Component.h"
#include "engine/sdk/AdNetwork.h"

#include <functional>
#include <memory>
#include <string>

struct GameSettings;

class AdNetworkManager : public engine::Component {
public:
    enum class AdType { BANNER = 0, INTERSTITIAL = 1, REWARD_BASED_VIDEO = 2 };
    static const char* ToString(AdType type);

    // The accounts come from `settings`; `network` outlives the manager.
    AdNetworkManager(const GameSettings& settings, engine::AdNetwork& network);

    // Settings "ad_app_id", "interstitial_ad_id", "rewarded_ad_id".
    const std::string APP_ID;
    const std::string INTERSTITIAL_ID;
    const std::string REWARDED_ID;
    static constexpr const char* BANNER_ID = "test banner id";
    static constexpr float INTERSTITIAL_CALLBACK_DELAY = 0.1f; // seconds of scaled time after the close

    // The live manager; creates the object "AdNetworkManager" with one of the run's main network
    // when none exists.
    static AdNetworkManager& Instance();

    // Starts the network for this application.
    void Initialize();
    void RequestAd(AdType type);
    void RequestBanner();
    void RequestRewardBasedVideo();
    void InitRewardBasedVideo();
    // Calls back once: 0.1 s after the interstitial closes, or at once (behind the
    // communication-error alert) when none is loaded. Without any interstitial requested yet,
    // nothing happens at all.
    void ShowInterstitial(std::function<void()> callBack);
    // Shows the loaded rewarded video; `callbackFunc` runs once when it grants its reward. Not
    // loaded: the communication-error alert, nothing stored. Before InitRewardBasedVideo: nothing.
    void ShowRewardBasedVideo(int bonusCoin, std::function<void()> callbackFunc);
    void AdDestroy(AdType type);

    bool IsInterstitialLoaded() const { return m_interstitial && m_interstitial->IsLoaded(); }

    std::function<void()> m_callbackFinishedAd; // called once when a rewarded video grants its reward

protected:
    void OnDestroy() override;

private:
    void RequestInterstitial();
    void InitBanner();
    void InitInsterstitial();
    void HandleInterstitial(engine::AdEvent e);
    void HandleRewardBasedVideo(engine::AdEvent e);
    void HandleBanner(engine::AdEvent e);
    void HandleInterstitialClosed();
    void InvokeInterstitialCallBack();
    void HandleRewardBasedVideoRewarded();
    void HandleRewardBasedVideoClosed();
    static void TraceAd(const char* action, AdType type);

    engine::AdNetwork& m_network;
    std::unique_ptr<engine::Ad> m_bannerView;
    std::unique_ptr<engine::Ad> m_interstitial;
    std::unique_ptr<engine::Ad> m_rewardBasedVideo;
    int m_bonusCoin = 0;
    bool m_isRewarded = false;
    std::function<void()> m_interstitialCallBack;
};
