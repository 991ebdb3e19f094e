#include "screens/PanelTrace.h"

#include "engine/core/Trace.h"

void PanelTrace::SetShown(bool shown) {
    if (shown == m_shown) return;
    m_shown = shown;
    engine::Trace::Emit("panel", {{"name", m_name}, {"shown", shown}});
}
