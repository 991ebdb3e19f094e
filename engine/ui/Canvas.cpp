/*
 * One walk over the UI trees serves both drawing and hit testing, so the two follow the same
 * order. Each run sorts the enabled root canvases, lays the rectangles out from the current screen
 * size and hands every enabled graphic to a callback with its matrix, rectangle, alpha and raycast
 * flag. DrawAll's callback draws; Raycast's keeps the last graphic that contains the point. The
 * sorted lists are kept in the UI object, a separate one for each use.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {
namespace {

// Walks one tree in drawing order: parents first, children in sibling order.
template <class Fn>
void Walk(GameObject& o, const Affine2& parentMatrix, const Rect& parentRect, float alpha, bool raycastable,
          Fn& fn) {
    if (!o.ActiveSelf() || o.IsDestroyed()) return;
    RectTransform* rt = nullptr;
    // Groups are folded in before any graphic is visited, because a CanvasGroup may come after the
    // Graphic in the component list. Alphas multiply: 0.5 here under 0.5 above gives 0.25. Both
    // values are this call's own copies, so siblings are not affected.
    for (auto& c : o.Components()) {
        if (!rt) rt = dynamic_cast<RectTransform*>(c.get());
        if (auto* group = dynamic_cast<CanvasGroup*>(c.get()); group && group->Enabled()) {
            alpha *= group->Alpha();
            raycastable = raycastable && group->BlocksRaycasts();
        }
    }
    Rect rect = parentRect;
    Affine2 matrix;
    if (rt) {
        // The rectangle and matrix read next are results of this layout, and the children are laid
        // out against them, so parents must come first.
        rt->Layout(parentRect);
        rect = rt->LaidOutRect();
        matrix = parentMatrix * rt->LocalMatrix();
    } else {
        matrix = parentMatrix * o.GetTransform().LocalMatrix();
    }
    for (auto& c : o.Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled())
            fn(Canvas::Visit{*g, matrix, rect, alpha, raycastable});
    for (Transform* child : o.GetTransform().Children())
        Walk(child->GetGameObject(), matrix, rect, alpha, raycastable, fn);
}

template <class Fn> void WalkRoots(std::vector<Canvas*>& roots, Fn& fn) {
    const Rect root = Canvas::RootRect();
    const Affine2 base = Canvas::RootMatrix();
    for (Canvas* canvas : roots) {
        GameObject& o = canvas->GetGameObject();
        float alpha = 1;
        bool raycastable = true;
        if (auto* group = o.GetComponent<CanvasGroup>(); group && group->Enabled()) {
            alpha = group->Alpha();
            raycastable = group->BlocksRaycasts();
        }
        // The canvas's own graphics and its children get the full root rectangle and matrix,
        // whatever this RectTransform holds.
        if (auto* rt = o.GetComponent<RectTransform>()) rt->Layout(root);
        for (auto& c : o.Components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled())
                fn(Canvas::Visit{*g, base, root, alpha, raycastable});
        for (Transform* child : o.GetTransform().Children())
            Walk(child->GetGameObject(), base, root, alpha, raycastable, fn);
    }
}

} // namespace

void Canvas::OnEnable() {
    m_ui.m_canvases.push_back(this);
}
void Canvas::OnDisable() {
    std::erase(m_ui.m_canvases, this);
}

float Canvas::ScaleFactor() {
    // The smaller ratio keeps the whole reference screen visible: 1280 x 1704 gives min(2, 1.5) =
    // 1.5, a canvas about 853 x 1136.
    float s = std::min(Screen::Width() / kReferenceWidth, Screen::Height() / kReferenceHeight);
    // A screen of no size yields 1, so the divisions by the scale stay defined.
    return s > 0 ? s : 1.0f;
}

Vector2 Canvas::Size() {
    float s = ScaleFactor();
    return {Screen::Width() / s, Screen::Height() / s};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) {
    float s = ScaleFactor();
    // On a 1280 x 2272 screen the scale is 2, and the point (100, 200) becomes (50, 1036).
    return {screen.x / s, (Screen::Height() - screen.y) / s};
}

Vector2 Canvas::CanvasToScreen(Vector2 canvas) {
    float s = ScaleFactor();
    return {canvas.x * s, Screen::Height() - canvas.y * s};
}

Rect Canvas::RootRect() {
    Vector2 size = Size();
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

Affine2 Canvas::RootMatrix() {
    Vector2 size = Size();
    // Moves the centred root rectangle so that its bottom-left corner is the canvas origin: at 640
    // x 1136 the corner (-320, -568) lands on (0, 0).
    return {1, 0, 0, 1, size.x * 0.5f, size.y * 0.5f, 0};
}

bool Canvas::IsRoot() const {
    for (Transform* p = GetTransform().Parent(); p; p = p->Parent())
        if (p->GetGameObject().GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::SortedRoots(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : UI::Instance().m_canvases)
        if (c->IsRoot()) out.push_back(c);
    // std::sort does not keep equal elements in order, so the creation number settles ties.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->m_sortOrder != b->m_sortOrder) return a->m_sortOrder < b->m_sortOrder;
        return a->m_creationOrder < b->m_creationOrder;
    });
}

void Canvas::DrawAll(QuadBatch& batch, int width, int height) {
    auto& roots = UI::Instance().m_drawRoots;
    SortedRoots(roots);
    if (roots.empty()) return;
    float scale = ScaleFactor();
    // The negative y scale and the offset by the height turn y-up canvas units into y-down pixels:
    // canvas y 0 lands on the bottom edge.
    const Affine2 toScreen{scale, 0, 0, -scale, 0, static_cast<float>(height), 0};
    auto draw = [&](const Visit& v) {
        if (v.alpha > 0)
            v.graphic.Draw(batch, toScreen * v.canvasMatrix, v.rect, v.alpha, scale, width, height);
    };
    WalkRoots(roots, draw);
    batch.Flush();
}

Graphic* Canvas::Raycast(Vector2 screen) {
    auto& roots = UI::Instance().m_raycastRoots; // nothing below calls back into game code
    SortedRoots(roots);
    Vector2 p = ScreenToCanvas(screen);
    Graphic* hit = nullptr;
    auto test = [&](const Visit& v) {
        // Alpha is not looked at here: a graphic faded to 0 is skipped by DrawAll but can still be
        // hit.
        if (!v.raycastable || !v.graphic.RaycastTarget()) return;
        const Affine2& m = v.canvasMatrix;
        if (m.a * m.d - m.b * m.c == 0) return; // scaled to nothing: nothing to touch
        Vector3 local = m.Inverse().Apply({p.x, p.y});
        if (v.rect.Contains(local.xy())) hit = &v.graphic; // later graphics draw on top
    };
    WalkRoots(roots, test);
    return hit;
}

} // namespace engine
