/*
 * Compares each reported state with the last one and emits an event only when they differ; presses
 * have no such filter, so each one emits and clicks.
 */
#include "screens/PanelTrace.h"

#include "core/GameManager.h"
#include "engine/core/Trace.h"

void PanelTrace::SetShown(bool shown) {
    if (shown == m_shown) return;
    m_shown = shown;
    engine::Trace::Emit("panel", {{"name", m_name}, {"shown", shown}});
}

void PanelTrace::Pressed(const std::string& button) const {
    engine::Trace::Emit("button", {{"panel", m_name}, {"name", button}});
    GameManager::Instance().PlaySound(Sound::BTN_COMMON, false);
}
