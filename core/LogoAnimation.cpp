/*
 * Drives both pictures from one clock. Update advances m_time, Pose derives the placements from it
 * alone, and then the events that have come due fire in order, several in one frame if it was
 * long.
 */
#include "core/LogoAnimation.h"

#include "engine/core/Check.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

void LogoAnimation::Awake() {
    engine::Wiring("LogoAnimation")
        .Needs(m_title, "the title (m_title)")
        .Needs(m_fox, "the fox (m_fox)");
}

void LogoAnimation::Start() {
    // Update stops at the first event not yet due, so the times must ascend.
    std::sort(m_events.begin(), m_events.end(), [](auto& a, auto& b) { return a.first < b.first; });
    Pose();
}

void LogoAnimation::Update() {
    m_time += engine::Time::DeltaTime();
    Pose();
    while (m_nextEvent < m_events.size() && m_events[m_nextEvent].first <= m_time) m_events[m_nextEvent++].second();
}

void LogoAnimation::Pose() {
    float drop = m_drop.Evaluate(std::clamp(m_time / 0.55f, 0.0f, 1.0f));
    float wobble = m_time > 1.2f ? std::sin((m_time - 1.2f) * 3.0f) * 1.5f : 0.0f;
    // The title starts at height 870 (drop 0) and settles at 170 (drop 1).
    m_title->SetAnchoredPosition({0, 170 + (1 - drop) * 700});
    m_title->GetTransform().SetLocalRotation(wobble);
    // Stays at the curve's start until 0.45 s and reaches its end at 0.9 s.
    float pop = m_pop.Evaluate(std::clamp((m_time - 0.45f) / 0.45f, 0.0f, 1.0f));
    float bob = m_time > 1.0f ? std::sin((m_time - 1.0f) * 5.0f) * 10.0f : 0.0f;
    // Rises from behind the title, hops over it, then hovers.
    float hop = m_time > kZibboZTime && m_time < kZibboZTime + 0.35f
                    ? std::sin((m_time - kZibboZTime) / 0.35f * 3.14159f) * 40.0f
                    : 0.0f;
    m_fox->SetAnchoredPosition({0, -60 + pop * 20 + bob + hop});
    m_fox->GetTransform().SetLocalScale({pop, pop, 1});
}
