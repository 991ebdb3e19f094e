#pragma once
// Traces a panel being shown or hidden: {"ev":"panel","name":...,"shown":...}, once per real
// change. A panel starts as hidden, so hiding it on its first frame traces nothing. Also the
// opening of every button press on the panel.
#include <string>

class PanelTrace {
public:
    explicit PanelTrace(std::string name) : m_name(std::move(name)) {}

    void SetShown(bool shown);
    bool Shown() const { return m_shown; }
    // Traces {"ev":"button","panel":<this panel>,"name":button} and plays the button click.
    void Pressed(const std::string& button) const;

private:
    std::string m_name;
    bool m_shown = false;
};
