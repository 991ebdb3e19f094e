#pragma once
// Names the panel a tree of UI objects belongs to ("share", "ad", "pause"...), so a button can be
// named as PANEL/NAME where two panels have a button of the same name (UI::FindActiveButton).
#include "engine/core/Component.h"

#include <string>

namespace engine {

class UIPanel : public Component {
public:
    explicit UIPanel(std::string name) : m_name(std::move(name)) {}
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
};

} // namespace engine
