/*
 * Slides one element off the screen after SetMove, adding a curve-weighted step to its position
 * each frame until the timer passes kSlideTime.
 */
#include "screens/HomeUI.h"

#include "core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

engine::AnimationCurve HomeUI::SlideAway() {
    return engine::AnimationCurve({{0, 0, 0, -0.5f}, {0.18f, -0.03f, 0, 0}, {1, 0.4f, 0.6f, 0}});
}

void HomeUI::Start() {
    m_tr = GetGameObject().GetComponent<engine::RectTransform>();
    m_initPos = {0, m_tr ? m_tr->AnchoredPosition().y : 0};
    m_targetPos = {0, Config::SCREEN_HEIGHT * 0.5f};
}

void HomeUI::Update() {
    if (!m_isMove || !m_tr) return;
    float p = m_timer * 2;
    float f = std::clamp(p, 0.0f, 1.0f);
    // With y starting at 0 and 0.25 s gone, p is 0.5 and the step is 284 times the curve's value
    // there.
    engine::Vector2 v = (m_initPos + (m_targetPos - m_initPos) * f) * m_animCurve.Evaluate(p);
    m_tr->SetAnchoredPosition(m_tr->AnchoredPosition() + v);
    m_timer += engine::Time::DeltaTime();
    if (m_timer > kSlideTime) {
        m_isMove = false;
        GetGameObject().SetActive(false);
    }
}
