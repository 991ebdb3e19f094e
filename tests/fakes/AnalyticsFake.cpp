/*
 * Stamps each logged event with the collection switch as it stands at that moment, and either
 * answers a dependency check from m_answer or parks its callback for CompleteCheck.
 */
#include "fakes/AnalyticsFake.h"

#include <utility>

namespace engine {

void AnalyticsFake::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    ++m_checks;
    if (m_answer) {
        if (done) done(*m_answer);
        return;
    }
    m_pending = std::move(done);
}

bool AnalyticsFake::CompleteCheck(DependencyStatus status) {
    // Cleared before the call, so a callback that starts another check keeps its new pending
    // entry.
    auto done = std::exchange(m_pending, nullptr);
    if (!done) return false;
    done(status);
    return true;
}

void AnalyticsFake::LogEvent(const std::string& name, const std::string& parameterName,
                             const std::string& parameterValue) {
    m_events.push_back({name, parameterName, parameterValue, m_enabled});
}

void AnalyticsFake::LogEvent(const std::string& name) {
    m_events.push_back({name, std::nullopt, std::nullopt, m_enabled});
}

} // namespace engine
