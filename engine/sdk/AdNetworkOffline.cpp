/*
 * Backs the offline network with an ad whose calls do nothing, so callers still get a non-null
 * object.
 */
#include "engine/sdk/AdNetworkOffline.h"

namespace engine {
namespace {

class NeverLoaded : public Ad {
public:
    void LoadAd() override {}
    bool IsLoaded() const override { return false; }
    void Show() override {}
    void Destroy() override {}
};

} // namespace

std::unique_ptr<Ad> AdNetworkOffline::Make() {
    return std::make_unique<NeverLoaded>();
}

} // namespace engine
