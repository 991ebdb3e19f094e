#pragma once
// A drawable UI element (Image, Text) on an object with a RectTransform (added on wake when
// missing). Raycast targets are what touches hit: IsPointerOverUI and buttons look at them.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/ui/Rect.h"

namespace engine {

class QuadBatch;
class RectTransform;

class Graphic : public Component {
public:
    Color GetColor() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    void SetAlpha(float a) { m_color.a = a; }
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool r) { m_raycastTarget = r; }
    // The tint a Button puts on top of the colour (pressed, not interactable).
    Color StateTint() const { return m_stateTint; }
    void SetStateTint(Color c) { m_stateTint = c; }
    // The colour drawn: colour x state tint, alpha x the canvas groups' alpha.
    Color DrawColor(float groupAlpha) const;

    RectTransform& GetRectTransform();

    // Draws into `batch`: `toScreen` maps this graphic's space to render pixels, `rect` is its
    // rectangle there, `scale` render pixels per canvas unit. Called by Canvas::DrawAll.
    virtual void Draw(QuadBatch& batch, const Affine2& toScreen, const Rect& rect, float groupAlpha,
                      float scale, int screenW, int screenH) = 0;

protected:
    void Awake() override;

    Color m_color = Color::White();
    bool m_raycastTarget = true;
    Color m_stateTint = Color::White();
};

} // namespace engine
