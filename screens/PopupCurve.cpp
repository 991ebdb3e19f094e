#include "screens/PopupCurve.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

engine::AnimationCurve PopupCurve::SpringOpen() {
    // Rises fast, passes its place by about 6 % and settles back before the motion ends.
    return engine::AnimationCurve(
        {{0, 0, 0, 3.2f}, {0.55f, 1.06f, 0, 0}, {0.8f, 0.985f, 0, 0}, {1, 1, 0, 0}});
}

engine::AnimationCurve PopupCurve::QuickClose() {
    // Lifts off slowly and drops away fast.
    return engine::AnimationCurve({{0, 0, 0, 0}, {1, 1, 2.6f, 0}});
}

void PopupCurve::Awake() {
    m_tr = GetGameObject().GetComponent<engine::RectTransform>();
    m_initPos = {0, kHiddenY, 0};
    GetGameObject().SetActive(m_isAwakeActive);
}

void PopupCurve::OnEnable() {
    m_isOpen = true;
    SetLocalPosition(m_initPos);
}

void PopupCurve::ClosePopup() {
    m_isClose = true;
}

void PopupCurve::OpenAgain() {
    m_isClose = false;
    m_isOpen = true;
    m_moveTimer = 0;
}

void PopupCurve::SetLocalPosition(engine::Vector3 position) {
    if (m_tr)
        m_tr->SetAnchoredPosition(position.xy());
    else
        GetTransform().SetLocalPosition(position);
}

void PopupCurve::Update() {
    // Each frame shows the curve at the progress reached before this frame's time is added; the
    // last frame of a motion then snaps to the exact end position.
    if (m_isOpen) {
        float a = m_animCurve[0].Evaluate(m_moveTimer / m_moveTime);
        SetLocalPosition(m_initPos + engine::Vector3{0, 1, 0} * (a * static_cast<float>(-kHiddenY)));
        m_moveTimer += engine::Time::UnscaledDeltaTime();
        if (m_moveTimer >= m_moveTime) {
            m_moveTimer = 0;
            SetLocalPosition({0, 0, 0});
            m_isOpen = false;
        }
    } else if (m_isClose) {
        float a = m_animCurve[1].Evaluate(m_moveTimer / m_moveTime);
        SetLocalPosition({0, -a * static_cast<float>(engine::Screen::Height()), 0});
        m_moveTimer += engine::Time::UnscaledDeltaTime();
        if (m_moveTimer >= m_moveTime) {
            m_moveTimer = 0;
            SetLocalPosition(m_initPos);
            m_isClose = false;
            engine::Transform* parent = GetTransform().Parent();
            GetGameObject().SetActive(false);
            if (m_isParentFalse && parent) parent->GetGameObject().SetActive(false);
        }
    }
}
