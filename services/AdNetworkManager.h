#pragma once
// Beginnings of AdNetworkManager: the operations its callers use; the rest of it arrives with its own work.
#include "core/GameEnums.h"
#include "engine/core/Component.h"

#include <functional>
#include <string>

class AdNetworkManager : public engine::Component {
public:
    enum class AdType { INTERSTITIAL = 0, BANNER = 1, REWARDED_VIDEO = 2 };
    static AdNetworkManager& Instance();
    void Initialize() {}
    void RequestAd(AdType type);
    // Calls back once: after the interstitial closes, or at once when none can be shown.
    void ShowInterstitial(std::function<void()> callBack);
};
