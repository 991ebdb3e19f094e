#pragma once
// Beginnings of AnalyticsManager: the operations its callers use; the rest of it arrives with its own work.
#include "core/GameEnums.h"
#include "engine/core/Component.h"

#include <functional>
#include <string>

class AnalyticsManager : public engine::Component {
public:
    static AnalyticsManager& Instance();
    void InitializeAnalytics() {}
    void SendAnalytics(const std::string& screenName, const std::string& eventName, const std::string& eventCode);
};
