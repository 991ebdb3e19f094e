#include "screens/LoadingUI.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>

void LoadingUI::OnEnable() {
    m_trace.SetShown(true);
}
void LoadingUI::OnDisable() {
    m_trace.SetShown(false);
}

void LoadingUI::Update() {
    if (!m_spinner) return;
    float angle = m_spinner->LocalRotation() - kDegreesPerSecond * engine::Time::UnscaledDeltaTime();
    m_spinner->SetLocalRotation(std::fmod(angle, 360.0f));
}
