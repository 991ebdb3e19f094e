#pragma once
// The logo's animation: the title drops in, the fox pops up behind it and hops in front, then
// bobs; it calls the logo's animation events (SetZibboZ, EndFrame) at their moments.
#include "engine/core/Component.h"
#include "engine/math/AnimationCurve.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class RectTransform;
}

class LogoAnimation : public engine::Component {
public:
    static constexpr float kZibboZTime = 0.85f;
    static constexpr float kEndTime = 2.4f;

    engine::RectTransform* m_title = nullptr;
    engine::RectTransform* m_fox = nullptr;
    // Animation events by time, fired once each as the playhead passes them.
    std::vector<std::pair<float, std::function<void()>>> m_events;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Pose();

    float m_time = 0;
    std::size_t m_nextEvent = 0;
    engine::AnimationCurve m_drop = engine::AnimationCurve::Overshoot(1.12f);
    engine::AnimationCurve m_pop = engine::AnimationCurve::Overshoot(1.2f);
};
