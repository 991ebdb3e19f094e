#pragma once
// An analytics SDK that sends nothing: the dependency check answers Available at once, inside the
// call, and every event is dropped. For runs that must not report,
// such as the verification of a recorded round. Main thread only.
#include "engine/sdk/Analytics.h"

namespace engine {

class AnalyticsOffline : public Analytics {
public:
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override {
        if (done) done(DependencyStatus::Available);
    }
    void SetAnalyticsCollectionEnabled(bool) override {}
    void LogEvent(const std::string&, const std::string&, const std::string&) override {}
    void LogEvent(const std::string&) override {}
};

} // namespace engine
