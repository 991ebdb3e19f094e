#pragma once
// The second ad network, rewarded videos only (the run's engine::VideoAdNetwork). No screen uses it
// yet; it is ready for one that offers a reward. A singleton component on its own object
// "VideoAdManager", which survives scene loads. Main thread only.
//
// Trace: "ad" {action: request | show | reward | failed | closed, type: REWARD_BASED_VIDEO,
// network: "video"}.
#include "engine/core/Component.h"
#include "engine/sdk/AdNetwork.h"

#include <functional>
#include <string>

struct GameSettings;

class VideoAdManager : public engine::Component {
public:
    // The account comes from `settings`; `network` outlives the manager.
    VideoAdManager(const GameSettings& settings, engine::VideoAdNetwork& network);

    // Setting "video_ads_id": the network's game identifier, seven digits.
    const std::string VIDEO_ADS_ID;
    static constexpr const char* PLACEMENT = "rewardedVideo";

    // The live manager; creates the object "VideoAdManager" with one of the run's video network
    // when none exists.
    static VideoAdManager& Instance();

    void Init();
    void Show();
    bool IsReady() const;
    // Shows the "rewardedVideo" placement when the default one is ready; `callbackFunc` runs once
    // when it is watched to the end. Not ready: the ads-error alert, nothing stored.
    void ShowRewardedVideo(int bonusCoin, std::function<void()> callbackFunc);
    void HandleShowResult(engine::VideoAdNetwork::ShowResult result);

private:
    static void TraceAd(const char* action);
    static void ShowAdsError();

    engine::VideoAdNetwork& m_network;
    int m_bonusCoin = 0;
    std::function<void()> m_callbackFinishedAd;
};
