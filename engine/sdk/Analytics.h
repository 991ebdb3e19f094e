#pragma once
// The analytics SDK the game talks to: a dependency check, a collection switch and events with at
// most one text parameter. The runner owns the run's SDK (the shipped AnalyticsDesktop, or a
// test's AnalyticsFake) and hands it to the game by reference.
//
// Threads: the dependency check completes on a thread of its own; its callback runs there, not
// on the main thread, and may touch only the collection switch and plain words. LogEvent and the
// rest are called from the main thread.
#include <functional>
#include <memory>
#include <string>

namespace engine {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther, // unavailable for another reason; also "not checked yet"
};
const char* ToString(DependencyStatus status);

class Analytics {
public:
    virtual ~Analytics() = default;

    // Checks (and where possible fixes) what the SDK needs; `done` gets the result, once, on the
    // thread that completes the check.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void LogEvent(const std::string& name, const std::string& parameterName,
                          const std::string& parameterValue) = 0;
    virtual void LogEvent(const std::string& name) = 0;
};

} // namespace engine
