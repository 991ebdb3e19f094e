/*
 * Scales its object along a sine wave that starts again from normal size whenever the object is
 * enabled.
 */
#include "screens/Pulse.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>
#include <numbers>

void Pulse::OnEnable() {
    m_time = 0;
}

void Pulse::Update() {
    m_time = std::fmod(m_time + engine::Time::UnscaledDeltaTime(), m_period);
    // With the defaults, 0.35 s is a quarter of the period, where the sine is 1 and the scale
    // 1.04.
    float s = 1 + m_amount * std::sin(2 * std::numbers::pi_v<float> * m_time / m_period);
    GetTransform().SetLocalScale({s, s, 1});
}
