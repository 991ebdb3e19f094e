/*
 * Turns a panel's enabling and disabling into trace events, ignoring the enabling of an initially
 * hidden panel before its first frame.
 */
#include "screens/Panel.h"

#include "engine/core/GameObject.h"

void Panel::Start() {
    if (m_initially == Initially::Hidden) GetGameObject().SetActive(false);
    // Set last, so the hiding above still finds Started() false.
    m_started = true;
}

void Panel::OnEnable() {
    if (m_started || m_initially == Initially::Shown) m_trace.SetShown(true);
}

void Panel::OnDisable() { m_trace.SetShown(false); }
