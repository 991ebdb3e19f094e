#pragma once
// The root of a UI tree. Its rectangle covers the screen: the 640 x 1136 reference screen scaled
// by ScaleFactor() = min(renderW / 640, renderH / 1136), so the canvas is the render size divided
// by that (640 x 1137 at 640x1137, 852 x 1136 at 852x1136). Canvas units are reference pixels,
// origin at the bottom-left, y up. Canvases draw after the world sprites, lower sort orders first
// (equal orders by creation); inside one, parents draw before children and children in sibling
// order. A Canvas under another Canvas is part of the outer tree, not a root of its own.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UI.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Graphic;
class QuadBatch;

class Canvas : public Component {
public:
    Canvas() : m_ui(UI::Instance()) {}

    static constexpr float kReferenceWidth = 640;
    static constexpr float kReferenceHeight = 1136;

    int SortOrder() const { return m_sortOrder; }
    void SetSortOrder(int order) { m_sortOrder = order; }

    // Render pixels per canvas unit at the current render resolution.
    static float ScaleFactor();
    // The canvas size in canvas units.
    static Vector2 Size();
    // Render pixels (origin top-left) <-> canvas units (origin bottom-left).
    static Vector2 ScreenToCanvas(Vector2 screen);
    static Vector2 CanvasToScreen(Vector2 canvas);
    // The root rectangle in its own space (pivot at the centre) and its place on the canvas.
    static Rect RootRect();
    static Affine2 RootMatrix();

    // True unless another Canvas sits above this one.
    bool IsRoot() const;

    // One graphic of a tree, as the layout pass sees it.
    struct Visit {
        Graphic& graphic;
        const Affine2& canvasMatrix; // graphic space -> canvas space
        const Rect& rect;            // in graphic space
        float alpha;                 // canvas groups' alpha above it
        bool raycastable;            // no canvas group above it blocks raycasts
    };
    // Draws every root canvas (the Renderer calls this after the world sprites).
    static void DrawAll(QuadBatch& batch, int width, int height);
    // The topmost raycast target under a render-pixel position, or null.
    static Graphic* Raycast(Vector2 screen);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static void SortedRoots(std::vector<Canvas*>& out);

    UI& m_ui; // the App's, which outlives its components
    int m_sortOrder = 0;
    std::uint64_t m_creationOrder = ++m_ui.m_canvasesMade;
};

} // namespace engine
