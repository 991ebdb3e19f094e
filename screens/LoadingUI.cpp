/*
 * Turns the spinner a little every frame and passes the indicator's enabling and disabling on to
 * its trace.
 */
#include "screens/LoadingUI.h"

#include "engine/core/Check.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>

void LoadingUI::Awake() {
    engine::Wiring("LoadingUI")
        .Needs(m_spinner, "the spinner (m_spinner)");
}

void LoadingUI::OnEnable() {
    m_trace.SetShown(true);
}
void LoadingUI::OnDisable() {
    m_trace.SetShown(false);
}

void LoadingUI::Update() {
    float angle = m_spinner->LocalRotation() - kDegreesPerSecond * engine::Time::UnscaledDeltaTime();
    // The wrap keeps the angle small, so float steps stay fine: -359 less 5 becomes -4.
    m_spinner->SetLocalRotation(std::fmod(angle, 360.0f));
}
