/*
 * Events reach a listener along one path: LoadAd, Show, Close and Finish append to the ad's own
 * queue, and Deliver drains it. Make gives the game an owning wrapper and keeps a raw pointer in
 * m_live, which the wrapper's destructor erases, so presence in m_live decides whether a FakeAd
 * may still be touched. The wrappers hold a reference to m_live itself, so the network must
 * outlive every ad it made.
 */
#include "fakes/AdNetworkFake.h"

#include <algorithm>
#include <utility>

namespace engine {

AdNetworkFake::FakeAd::FakeAd(AdNetworkFake& network, Kind k, std::string unit, AdListener listener)
    : kind(k), unitId(std::move(unit)), m_network(network), m_listener(std::move(listener)) {}

void AdNetworkFake::FakeAd::LoadAd() {
    if (m_destroyed) return;
    ++loads;
    // A reload gives up the ad that was ready; under Pending nothing is queued and IsLoaded stays
    // false.
    m_loaded = false;
    if (m_network.loads == LoadOutcome::Loads) {
        m_loaded = true;
        m_queue.push_back(AdEvent::Loaded);
    } else if (m_network.loads == LoadOutcome::Fails) {
        m_queue.push_back(AdEvent::FailedToLoad);
    }
}

void AdNetworkFake::FakeAd::Show() {
    if (!IsLoaded() || showing) return;
    ++shows;
    showing = true;
    // Showing uses up the load: a second Show does nothing until LoadAd has run again and this one
    // is closed.
    m_loaded = false;
    m_queue.push_back(AdEvent::Opening);
    if (kind == Kind::RewardedVideo) m_queue.push_back(AdEvent::Started);
}

void AdNetworkFake::FakeAd::Destroy() {
    m_destroyed = true;
    showing = false;
    // Events queued but not yet delivered are dropped with the ad.
    m_queue.clear();
}

void AdNetworkFake::FakeAd::Close(bool rewarded) {
    if (!showing) return;
    showing = false;
    // Rewarded goes in before Closed, so a listener knows of the reward by the time it handles the
    // close.
    if (rewarded) m_queue.push_back(AdEvent::Rewarded);
    m_queue.push_back(AdEvent::Closed);
}

AdNetworkFake::~AdNetworkFake() = default;

void AdNetworkFake::Deliver() {
    auto live = m_live; // a listener may replace ads
    for (FakeAd* ad : live) {
        if (!IsLive(ad)) continue;
        // The queue is emptied first: events a listener causes here wait for the next Deliver, and
        // the loop never walks a vector that is growing.
        auto events = std::exchange(ad->m_queue, {});
        for (AdEvent e : events)
            if (IsLive(ad) && !ad->m_destroyed && ad->m_listener) ad->m_listener(e);
    }
}

bool AdNetworkFake::IsLive(const FakeAd* ad) const {
    return std::find(m_live.begin(), m_live.end(), ad) != m_live.end();
}

AdNetworkFake::FakeAd* AdNetworkFake::Last(Kind kind) const {
    // Searched from the back, since Make appends: the newest live ad of the kind wins.
    for (auto it = m_live.rbegin(); it != m_live.rend(); ++it)
        if ((*it)->kind == kind) return *it;
    return nullptr;
}

namespace {
// The game owns the ad; the network is told when it goes.
class Owned : public Ad {
public:
    Owned(std::unique_ptr<AdNetworkFake::FakeAd> ad, std::vector<AdNetworkFake::FakeAd*>& live)
        : m_ad(std::move(ad)), m_live(live) {}
    // Runs before m_ad is released, so m_live never holds a freed ad.
    ~Owned() override { std::erase(m_live, m_ad.get()); }
    void LoadAd() override { m_ad->LoadAd(); }
    bool IsLoaded() const override { return m_ad->IsLoaded(); }
    void Show() override { m_ad->Show(); }
    void Destroy() override { m_ad->Destroy(); }

private:
    std::unique_ptr<AdNetworkFake::FakeAd> m_ad;
    std::vector<AdNetworkFake::FakeAd*>& m_live;
};
} // namespace

std::unique_ptr<Ad> AdNetworkFake::Make(Kind kind, const std::string& unitId, AdListener listener) {
    auto ad = std::make_unique<FakeAd>(*this, kind, unitId, std::move(listener));
    m_live.push_back(ad.get());
    return std::make_unique<Owned>(std::move(ad), m_live);
}

std::unique_ptr<Ad> AdNetworkFake::CreateBanner(const std::string& unitId, AdListener listener) {
    return Make(Kind::Banner, unitId, std::move(listener));
}
std::unique_ptr<Ad> AdNetworkFake::CreateInterstitial(const std::string& unitId, AdListener listener) {
    return Make(Kind::Interstitial, unitId, std::move(listener));
}
std::unique_ptr<Ad> AdNetworkFake::CreateRewardedVideo(const std::string& unitId, AdListener listener) {
    return Make(Kind::RewardedVideo, unitId, std::move(listener));
}

} // namespace engine
