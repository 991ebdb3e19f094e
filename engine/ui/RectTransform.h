#pragma once
// The placement of a UI object inside its parent's rectangle, as in common component engines.
// Units are canvas units (pixels of the 640 x 1136 reference screen), y up.
//   anchorMin / anchorMax: normalised points of the parent's rectangle the corners follow;
//   pivot: normalised point of this rectangle that anchoredPosition places and that rotation and
//   scale turn about; anchoredPosition: pivot offset from the anchor reference point (the anchors
//   blended by the pivot), y positive = up; sizeDelta: size added to the anchors' span.
// Parenting and sibling order come from the Transform hierarchy, and the Transform's local
// rotation (z) and scale apply about the pivot. The layout writes the Transform's local
// position (the pivot relative to the parent's pivot); a local position set from outside is taken
// as a move of anchoredPosition.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    Vector2 AnchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 v) { m_anchorMin = v; }
    Vector2 AnchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 v) { m_anchorMax = v; }
    void SetAnchors(Vector2 min, Vector2 max) { m_anchorMin = min, m_anchorMax = max; }
    Vector2 Pivot() const { return m_pivot; }
    void SetPivot(Vector2 v) { m_pivot = v; }
    Vector2 AnchoredPosition();
    void SetAnchoredPosition(Vector2 v);
    Vector2 SizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 v) { m_sizeDelta = v; }
    // Anchors at the parent's corners, no size delta, centred: fills the parent.
    void Stretch();

    // This rectangle in its own space (origin at the pivot), laid out now.
    Rect GetRect();
    Vector2 Size() {
        Rect r = GetRect();
        return {r.width, r.height};
    }
    // Own space -> canvas space (origin at the canvas's bottom-left, y up).
    Affine2 CanvasMatrix();
    // The bounds of this rectangle in canvas space, rotation and scale included.
    Rect CanvasRect();

    // A scale on top of the Transform's, about the pivot (a pressed button shrinks a little).
    float VisualScale() const { return m_visualScale; }
    void SetVisualScale(float s) { m_visualScale = s; }

    // The canvas layout pass: places this object in `parentRect` (the parent's own-space
    // rectangle) and writes the Transform's local position.
    void Layout(const Rect& parentRect);
    Rect LaidOutRect() const { return m_rect; }
    // Local matrix of the last layout: Transform's local matrix with the visual scale.
    Affine2 LocalMatrix() const;

private:
    void Absorb();

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_anchoredPosition{};
    Vector2 m_sizeDelta{100, 100};
    float m_visualScale = 1;
    Rect m_rect{-50, -50, 100, 100};
    Vector2 m_written{};
    bool m_hasWritten = false;
};

} // namespace engine
