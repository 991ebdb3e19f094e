/*
 * Combines a graphic's colours for drawing and makes sure its object has a RectTransform.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The factors multiply: alpha 0.5 in a group at 0.5 draws at 0.25.
Color Graphic::DrawColor(float groupAlpha) const {
    return {m_color.r * m_stateTint.r, m_color.g * m_stateTint.g, m_color.b * m_stateTint.b,
            m_color.a * m_stateTint.a * groupAlpha};
}

RectTransform& Graphic::GetRectTransform() {
    if (auto* rt = GetGameObject().GetComponent<RectTransform>()) return *rt;
    return GetGameObject().AddComponent<RectTransform>();
}

void Graphic::Awake() {
    GetRectTransform();
}

} // namespace engine
