#pragma once
// Fades and blocks a UI subtree: its alpha multiplies every graphic below it, and with
// blocksRaycasts false (or interactable false for buttons) touches go through it.
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float Alpha() const { return m_alpha; }
    void SetAlpha(float a) { m_alpha = a; }
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool b) { m_blocksRaycasts = b; }
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool b) { m_interactable = b; }

private:
    float m_alpha = 1;
    bool m_blocksRaycasts = true;
    bool m_interactable = true;
};

} // namespace engine
