#include "engine/sdk/AdNetwork.h"

#include <utility>

namespace engine {
namespace {

// Answers nothing, shows nothing: what a game without an installed network gets.
class EmptyAd : public Ad {
public:
    void LoadAd() override {}
    bool IsLoaded() const override { return false; }
    void Show() override {}
    void Destroy() override {}
};

class EmptyNetwork : public AdNetwork {
public:
    void Initialize(const std::string&) override {}
    std::unique_ptr<Ad> CreateBanner(const std::string&, AdListener) override {
        return std::make_unique<EmptyAd>();
    }
    std::unique_ptr<Ad> CreateInterstitial(const std::string&, AdListener) override {
        return std::make_unique<EmptyAd>();
    }
    std::unique_ptr<Ad> CreateRewardedVideo(const std::string&, AdListener) override {
        return std::make_unique<EmptyAd>();
    }
};

class EmptyVideoNetwork : public VideoAdNetwork {
public:
    bool IsInitialized() const override { return m_initialized; }
    void Initialize(const std::string&, bool) override { m_initialized = true; }
    bool IsReady(const std::string&) const override { return false; }
    void Show(const std::string&, ResultCallback) override {}

private:
    bool m_initialized = false;
};

template <class Network> struct Slot {
    std::unique_ptr<Network> network;
    bool explicitlyInstalled = false;
};

Slot<AdNetwork>& MainSlot() {
    static Slot<AdNetwork> slot;
    return slot;
}

Slot<VideoAdNetwork>& VideoSlot() {
    static Slot<VideoAdNetwork> slot;
    return slot;
}

} // namespace

const char* ToString(AdEvent event) {
    switch (event) {
    case AdEvent::Loaded:
        return "loaded";
    case AdEvent::FailedToLoad:
        return "failed";
    case AdEvent::Opening:
        return "opening";
    case AdEvent::Started:
        return "started";
    case AdEvent::Rewarded:
        return "reward";
    case AdEvent::Closed:
        return "closed";
    case AdEvent::LeftApplication:
        return "left";
    }
    return "";
}

AdNetwork& AdNetwork::Current() {
    auto& slot = MainSlot();
    if (!slot.network) slot.network = std::make_unique<EmptyNetwork>();
    return *slot.network;
}

void AdNetwork::Install(std::unique_ptr<AdNetwork> network) {
    MainSlot().network = std::move(network);
    MainSlot().explicitlyInstalled = MainSlot().network != nullptr;
}

void AdNetwork::InstallDefault(std::unique_ptr<AdNetwork> network) {
    if (!MainSlot().explicitlyInstalled) MainSlot().network = std::move(network);
}

VideoAdNetwork& VideoAdNetwork::Current() {
    auto& slot = VideoSlot();
    if (!slot.network) slot.network = std::make_unique<EmptyVideoNetwork>();
    return *slot.network;
}

void VideoAdNetwork::Install(std::unique_ptr<VideoAdNetwork> network) {
    VideoSlot().network = std::move(network);
    VideoSlot().explicitlyInstalled = VideoSlot().network != nullptr;
}

void VideoAdNetwork::InstallDefault(std::unique_ptr<VideoAdNetwork> network) {
    if (!VideoSlot().explicitlyInstalled) VideoSlot().network = std::move(network);
}

} // namespace engine
