#include "services/AnalyticsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

AnalyticsManager& AnalyticsManager::Instance() {
    if (auto* live = engine::GameObject::FindObjectOfType<AnalyticsManager>()) return *live;
    auto& object = engine::GameObject::Create("AnalyticsManager");
    engine::GameObject::DontDestroyOnLoad(object);
    return object.AddComponent<AnalyticsManager>();
}

void AnalyticsManager::SendAnalytics(const std::string& screenName, const std::string& eventName,
                                     const std::string& eventCode) {
    engine::Trace::Emit("analytics", {{"name", eventName}, {"param", screenName}, {"value", eventCode}});
}
