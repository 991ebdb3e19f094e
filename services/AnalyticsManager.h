#pragma once
// Reports the player's button presses to the run's analytics SDK (engine::Analytics). The
// game manager's INIT step calls InitializeAnalytics; screens call SendAnalytics after the
// button's action. Every event the game sends (the value is always "button_click"):
//   "home"           "home_bt_ourgames"        home panel OURGAMES
//   "result"         "result_bt_share"         result screen SHARE
//   "result"         "result_bt_ranking"       result screen RANK
//   "result"         "result_bt_ourgames"      result screen OURGAMES
//   "our_games"      "ourgames_" + bundle id without "com.pemblequist."   a catalogue item
//   "result_p_share" "result_share_facebook" / "_twitter" / "_chatto" / "_save"   share screen
// Each is traced as `analytics` {name: event name, param: parameter name, value}.
#include "core/GameEnums.h"
#include "engine/core/Component.h"
#include "engine/sdk/Analytics.h"

#include <atomic>
#include <memory>
#include <string>

class AnalyticsManager : public engine::Component {
public:
    // Events go to `sdk`, which outlives the manager.
    explicit AnalyticsManager(engine::Analytics& sdk) : m_sdk(sdk) {}

    // The live manager; creates the object "AnalyticsManager" with one of the run's SDK when
    // none exists.
    static AnalyticsManager& Instance();

    // Starts the SDK's dependency check; when it reports Available, collection is switched on
    // (on the thread that completed the check). Any other result leaves collection as it is.
    void InitializeAnalytics();
    // The event `screenName` with the one parameter `eventName` = `eventCode`. Sent whatever the
    // dependency check said, also before it has completed.
    void SendAnalytics(const std::string& screenName, const std::string& eventName,
                       const std::string& eventCode);
    // The event `screenName` without a parameter.
    void SendAnalytics(const std::string& screenName);

    // The dependency check's result; UnavailableOther until it has completed.
    engine::DependencyStatus DependencyStatus() const { return dependencyStatus->load(); }

    // The catalogue item's parameter name: "ourgames_" + the bundle id without "com.pemblequist.".
    static std::string OurGamesEventName(const std::string& aosBundleID);

protected:
    void Awake() override;

private:
    engine::Analytics& m_sdk;
    // Written by the check's thread, read on the main thread; shared with the check so it may
    // complete after this component is gone.
    std::shared_ptr<std::atomic<engine::DependencyStatus>> dependencyStatus =
        std::make_shared<std::atomic<engine::DependencyStatus>>(engine::DependencyStatus::UnavailableOther);
};
