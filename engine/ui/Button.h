#pragma once
// A touchable control on an object with an Image (its target graphic). A touch that begins over
// it presses it (darker tint, scale 0.95); lifting the finger over it clicks. The UI system
// delivers touches and clicks in its BeforeFrame, before any Update of that frame. Clicking emits
// nothing to the trace: the game traces its panels' button events itself.
#include "engine/core/Component.h"

#include <functional>
#include <vector>

namespace engine {

class Graphic;
class UI;

class Button : public Component {
public:
    Button();

    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool interactable);
    void SetOnClick(std::function<void()> onClick) { m_onClick = std::move(onClick); }

    // Clicks as a tap would (scripted input): only when active, enabled and interactable
    // (canvas groups above included). Returns whether it clicked.
    bool Press();
    // Active, enabled, interactable, and no canvas group above says otherwise.
    bool CanInteract() const;
    bool IsPressed() const { return m_pressed; }

    // The Image (or other graphic) on the same object that shows the state, if any.
    Graphic* TargetGraphic() const;

    // The current App's buttons enabled on active objects, in the order they were enabled.
    static const std::vector<Button*>& EnabledButtons();

    // UI system side: shows the pressed state while a touch holds it over the button.
    void ShowPressed(bool pressed);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplyState();

    UI& m_ui; // the App's, which outlives its components
    bool m_interactable = true;
    bool m_pressed = false;
    std::function<void()> m_onClick;
};

} // namespace engine
