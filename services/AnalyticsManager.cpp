/*
 * Sends named events to the analytics SDK and mirrors each one in the trace. The single component
 * is created on first use and survives scene loads. InitializeAnalytics turns collection on once
 * the SDK's asynchronous dependency check succeeds; sending an event does not consult that result.
 */
#include "services/AnalyticsManager.h"

#include "core/RunServices.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

AnalyticsManager& AnalyticsManager::Instance() {
    if (auto* live = engine::GameObject::FindObjectOfType<AnalyticsManager>()) return *live;
    const RunServices& run = RunServices::Of(engine::App::Current(), "AnalyticsManager");
    auto& object = engine::GameObject::Create("AnalyticsManager");
    return object.AddComponent<AnalyticsManager>(run.analytics);
}

void AnalyticsManager::Awake() {
    engine::GameObject::DontDestroyOnLoad(GetGameObject());
}

void AnalyticsManager::InitializeAnalytics() {
    // The continuation runs on the check's own thread: it touches only the status word and the
    // SDK's collection switch (which the SDK guards). The SDK outlives this component.
    auto status = dependencyStatus;
    engine::Analytics& sdk = m_sdk;
    // `status` is captured by value and the SDK by reference, so the continuation never goes
    // through `this`, which may be gone by then. A result other than Available is recorded but
    // leaves the collection switch untouched.
    sdk.CheckAndFixDependenciesAsync([status, &sdk](engine::DependencyStatus result) {
        status->store(result);
        if (result == engine::DependencyStatus::Available) sdk.SetAnalyticsCollectionEnabled(true);
    });
}

void AnalyticsManager::SendAnalytics(const std::string& screenName, const std::string& eventName,
                                     const std::string& eventCode) {
    engine::Trace::Emit("analytics", {{"name", screenName}, {"param", eventName}, {"value", eventCode}});
    m_sdk.LogEvent(screenName, eventName, eventCode);
}

void AnalyticsManager::SendAnalytics(const std::string& screenName) {
    engine::Trace::Emit("analytics", {{"name", screenName}});
    m_sdk.LogEvent(screenName);
}

std::string AnalyticsManager::OurGamesEventName(const std::string& aosBundleID) {
    static const std::string kPrefix = "com.pemblequist.";
    std::string shortName = aosBundleID;
    // The search resumes where the prefix was removed, so directly repeated prefixes go too. An id
    // made of kPrefix and "stack" gives "ourgames_stack"; an id without the prefix is kept whole.
    for (auto at = shortName.find(kPrefix); at != std::string::npos; at = shortName.find(kPrefix, at))
        shortName.erase(at, kPrefix.size());
    return "ourgames_" + shortName;
}
