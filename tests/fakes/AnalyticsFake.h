#pragma once
// A recording analytics SDK for tests: keeps every event and the collection switch; the
// dependency check completes when the test says (or at once, with the status given).
#include "engine/sdk/Analytics.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

class AnalyticsFake : public Analytics {
public:
    struct Event {
        std::string name;
        std::optional<std::string> param;
        std::optional<std::string> value;
        bool collecting = false; // the switch when it was logged
        bool operator==(const Event&) const = default;
    };

    // `answerAt`: complete every check at once with this status; absent: wait for CompleteCheck.
    explicit AnalyticsFake(std::optional<DependencyStatus> answerAt = DependencyStatus::Available)
        : m_answer(answerAt) {}

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override { m_enabled = enabled; }
    void LogEvent(const std::string& name, const std::string& parameterName,
                  const std::string& parameterValue) override;
    void LogEvent(const std::string& name) override;

    // Completes the pending check with `status`; false when none is pending.
    bool CompleteCheck(DependencyStatus status);
    bool CollectionEnabled() const { return m_enabled; }
    int Checks() const { return m_checks; }
    const std::vector<Event>& Events() const { return m_events; }

private:
    std::optional<DependencyStatus> m_answer;
    std::function<void(DependencyStatus)> m_pending;
    bool m_enabled = false;
    int m_checks = 0;
    std::vector<Event> m_events;
};

} // namespace engine
