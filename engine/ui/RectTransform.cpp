/*
 * Computes rectangles from anchors, pivot and size delta, and the matrices that take them to
 * canvas space. Asking for a rectangle first lays out the ancestors it depends on, up to the root
 * canvas, so results are current without waiting for the canvas pass. The Transform's local
 * position is both output and input: Layout writes it, and Absorb turns a later outside change
 * into a move of the anchored position.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine {
namespace {

Canvas* RootCanvasOn(const GameObject& o) {
    Canvas* c = o.GetComponent<Canvas>();
    return c && c->IsRoot() ? c : nullptr;
}

// The own-space rectangle of the nearest ancestor that has one; objects without a RectTransform
// pass their parent's rectangle through.
Rect ParentRect(const GameObject& o) {
    for (Transform* p = o.GetTransform().Parent(); p; p = p->Parent()) {
        GameObject& parent = p->GetGameObject();
        if (RootCanvasOn(parent)) return Canvas::RootRect();
        if (auto* rt = parent.GetComponent<RectTransform>()) return rt->GetRect();
    }
    return Canvas::RootRect();
}

Affine2 LocalOf(GameObject& o) {
    if (auto* rt = o.GetComponent<RectTransform>()) {
        rt->GetRect(); // lays it out, so the local position is current
        return rt->LocalMatrix();
    }
    return o.GetTransform().LocalMatrix();
}

} // namespace

Vector2 RectTransform::AnchoredPosition() {
    Absorb();
    return m_anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    // A pending outside move is taken in first; otherwise the next layout would add it on top of
    // the new value.
    Absorb();
    m_anchoredPosition = v;
}

void RectTransform::Stretch() {
    m_anchorMin = {0, 0};
    m_anchorMax = {1, 1};
    m_sizeDelta = {0, 0};
    m_anchoredPosition = {0, 0};
}

// Compares with the position last written, so before the first layout there is nothing to take in.
// If 10 was written and x is now 15, the anchored position grows by 5.
void RectTransform::Absorb() {
    if (!m_hasWritten) return;
    Vector3 lp = GetTransform().LocalPosition();
    if (lp.x != m_written.x || lp.y != m_written.y) {
        m_anchoredPosition = m_anchoredPosition + Vector2{lp.x - m_written.x, lp.y - m_written.y};
        m_written = {lp.x, lp.y};
    }
}

void RectTransform::Layout(const Rect& parent) {
    if (RootCanvasOn(GetGameObject())) {
        m_rect = Canvas::RootRect();
        return;
    }
    Absorb();
    Vector2 pmin{parent.x, parent.y};
    Vector2 psize{parent.width, parent.height};
    Vector2 amin{pmin.x + m_anchorMin.x * psize.x, pmin.y + m_anchorMin.y * psize.y};
    Vector2 amax{pmin.x + m_anchorMax.x * psize.x, pmin.y + m_anchorMax.y * psize.y};
    // Anchors 0 to 1 in a parent 200 wide with size delta -20 give 180; with pivot 0.5 the
    // rectangle then starts at x = -90.
    Vector2 size = (amax - amin) + m_sizeDelta;
    Vector2 reference{Lerp(amin.x, amax.x, m_pivot.x), Lerp(amin.y, amax.y, m_pivot.y)};
    Vector2 pos = reference + m_anchoredPosition;
    m_rect = {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
    Transform& t = GetTransform();
    t.SetLocalPosition({pos.x, pos.y, t.LocalPosition().z});
    m_written = pos;
    m_hasWritten = true;
}

Rect RectTransform::GetRect() {
    Layout(ParentRect(GetGameObject()));
    return m_rect;
}

Affine2 RectTransform::LocalMatrix() const {
    Affine2 m = GetTransform().LocalMatrix();
    // Multiplied on the right, so it acts first, about the pivot, before the Transform's own
    // scale, rotation and position.
    if (m_visualScale != 1) m = m * Affine2{m_visualScale, 0, 0, m_visualScale, 0, 0, 0};
    return m;
}

Affine2 RectTransform::CanvasMatrix() {
    Affine2 m{};
    for (GameObject* o = &GetGameObject(); o;) {
        // The root canvas's own Transform is not multiplied in: RootMatrix takes its place.
        if (RootCanvasOn(*o)) return Canvas::RootMatrix() * m;
        m = LocalOf(*o) * m;
        Transform* p = o->GetTransform().Parent();
        o = p ? &p->GetGameObject() : nullptr;
    }
    return Canvas::RootMatrix() * m;
}

Rect RectTransform::CanvasRect() {
    Rect r = GetRect();
    Affine2 m = CanvasMatrix();
    // All four corners are needed because rotation can make any of them the extreme: a 100 x 100
    // square turned by 45 degrees has bounds about 141 wide.
    Vector3 corners[4] = {m.Apply({r.x, r.y}), m.Apply({r.XMax(), r.y}), m.Apply({r.XMax(), r.YMax()}),
                          m.Apply({r.x, r.YMax()})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const auto& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace engine
