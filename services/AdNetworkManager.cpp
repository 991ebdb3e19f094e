#include "services/AdNetworkManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

AdNetworkManager& AdNetworkManager::Instance() {
    if (auto* live = engine::GameObject::FindObjectOfType<AdNetworkManager>()) return *live;
    auto& object = engine::GameObject::Create("AdNetworkManager");
    engine::GameObject::DontDestroyOnLoad(object);
    return object.AddComponent<AdNetworkManager>();
}

void AdNetworkManager::RequestAd(AdType) { engine::Trace::Emit("ad", {{"action", "request"}, {"type", "INTERSTITIAL"}}); }

void AdNetworkManager::ShowInterstitial(std::function<void()> callBack) {
    engine::Trace::Emit("ad", {{"action", "show"}, {"type", "INTERSTITIAL"}});
    if (callBack) callBack();
}
