#pragma once
// A panel of the play scene's canvas. It traces "panel" {name, shown} once per real change (see
// PanelTrace), and its buttons open every press the same way (m_trace.Pressed). A panel that
// starts hidden switches itself off on its first frame, tracing nothing for it; one that starts
// shown traces its first showing.
#include "engine/core/Component.h"
#include "screens/PanelTrace.h"

#include <string>

class Panel : public engine::Component {
public:
    enum class Initially { Hidden, Shown };

protected:
    Panel(std::string traceName, Initially initially) : m_trace(std::move(traceName)), m_initially(initially) {}

    // A panel that overrides these calls them first.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // The panel has had its first frame.
    bool Started() const { return m_started; }

    PanelTrace m_trace;

private:
    Initially m_initially;
    bool m_started = false;
};
