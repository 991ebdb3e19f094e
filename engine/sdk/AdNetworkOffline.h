#pragma once
// An ad network that reaches no ad server: every ad it makes keeps loading and never loads (no
// event ever reaches its listener), so nothing is ever shown. For runs that must not touch the
// network, such as the verification of a recorded round. Main thread only.
#include "engine/sdk/AdNetwork.h"

namespace engine {

class AdNetworkOffline : public AdNetwork {
public:
    void Initialize(const std::string&) override {}
    std::unique_ptr<Ad> CreateBanner(const std::string&, AdListener) override { return Make(); }
    std::unique_ptr<Ad> CreateInterstitial(const std::string&, AdListener) override { return Make(); }
    std::unique_ptr<Ad> CreateRewardedVideo(const std::string&, AdListener) override { return Make(); }

private:
    static std::unique_ptr<Ad> Make();
};

} // namespace engine
