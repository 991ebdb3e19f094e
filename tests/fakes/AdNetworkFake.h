#pragma once
// A scriptable ad network for tests. Every ad it makes is recorded; a test decides what a load
// does (`loads`: succeed or fail on the next Deliver, or stay loading) and plays the player's
// part (Close, Reward). Events are queued and reach the listeners only in Deliver(), which the
// test calls (or lets the frame loop call through AutoDeliver()), never inside a game call.
#include "engine/sdk/AdNetwork.h"

#include <string>
#include <vector>

namespace engine {

class AdNetworkFake : public AdNetwork {
public:
    enum class Kind { Banner, Interstitial, RewardedVideo };
    enum class LoadOutcome { Loads, Fails, Pending };

    class FakeAd : public Ad {
    public:
        FakeAd(AdNetworkFake& network, Kind kind, std::string unitId, AdListener listener);
        void LoadAd() override;
        bool IsLoaded() const override { return m_loaded && !m_destroyed; }
        void Show() override;
        void Destroy() override;

        Kind kind;
        std::string unitId;
        int loads = 0, shows = 0;
        bool showing = false;
        bool destroyed() const { return m_destroyed; }

        // The player: closes the shown ad (a video after its reward when `rewarded`).
        void Close(bool rewarded = false);
        void Finish(AdEvent e) { m_queue.push_back(e); }

    private:
        friend class AdNetworkFake;
        AdNetworkFake& m_network;
        AdListener m_listener;
        std::vector<AdEvent> m_queue;
        bool m_loaded = false;
        bool m_destroyed = false;
    };

    LoadOutcome loads = LoadOutcome::Loads;
    std::string appId;        // what Initialize was given

    // Runs every queued event, oldest first.
    void Deliver();
    FakeAd* Last(Kind kind) const;
    // The ad is still owned by the game (not yet replaced or freed).
    bool IsLive(const FakeAd* ad) const;

    void Initialize(const std::string& id) override { appId = id; }
    std::unique_ptr<Ad> CreateBanner(const std::string& unitId, AdListener listener) override;
    std::unique_ptr<Ad> CreateInterstitial(const std::string& unitId, AdListener listener) override;
    std::unique_ptr<Ad> CreateRewardedVideo(const std::string& unitId, AdListener listener) override;
    ~AdNetworkFake() override;

private:
    std::unique_ptr<Ad> Make(Kind kind, const std::string& unitId, AdListener listener);
    friend class FakeAd;
    std::vector<FakeAd*> m_live;
};

} // namespace engine
