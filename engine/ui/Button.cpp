/*
 * Two flags, pressed and interactable, decide how a button looks, and each change of either goes
 * through ApplyState to the graphic and the rectangle on the same object. Enabled buttons list
 * themselves in the UI object they were constructed under.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

#include <algorithm>

namespace engine {
namespace {

constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1};
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
constexpr float kPressedScale = 0.95f;

} // namespace

const std::vector<Button*>& Button::EnabledButtons() {
    return UI::Instance().m_buttons;
}

Button::Button() : m_ui(UI::Instance()) {}

void Button::OnEnable() {
    m_ui.m_buttons.push_back(this);
    ApplyState();
}

void Button::OnDisable() {
    std::erase(m_ui.m_buttons, this);
    UI::Forget(*this);
    // Cleared before ApplyState, so a button disabled under a finger does not come back small and
    // dark when it is enabled again.
    m_pressed = false;
    ApplyState();
}

void Button::SetInteractable(bool interactable) {
    if (m_interactable == interactable) return;
    m_interactable = interactable;
    if (!interactable) {
        UI::Forget(*this);
        m_pressed = false;
    }
    ApplyState();
}

bool Button::CanInteract() const {
    if (!m_interactable || !IsActiveAndEnabled()) return false;
    // The walk starts at the button's own object, so a group there counts too; a disabled group is
    // passed over.
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        if (auto* group = t->GetGameObject().GetComponent<CanvasGroup>();
            group && group->Enabled() && !group->Interactable())
            return false;
    return true;
}

bool Button::Press() {
    if (!CanInteract()) return false;
    if (m_onClick) {
        auto onClick = m_onClick; // the callback may replace itself or destroy the button
        onClick();
    }
    // True even with no callback set: the result says that the click was accepted.
    return true;
}

Graphic* Button::TargetGraphic() const {
    return GetGameObject().GetComponent<Graphic>();
}

void Button::ShowPressed(bool pressed) {
    if (m_pressed == pressed) return;
    m_pressed = pressed;
    ApplyState();
}

void Button::ApplyState() {
    // Not interactable wins over pressed in the tint.
    if (Graphic* g = TargetGraphic())
        g->SetStateTint(!m_interactable ? kDisabledTint : m_pressed ? kPressedTint : Color::White());
    if (auto* rt = GetGameObject().GetComponent<RectTransform>())
        rt->SetVisualScale(m_pressed ? kPressedScale : 1.0f);
}

} // namespace engine
