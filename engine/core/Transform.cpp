/*
 * Computes world placement from local position, rotation and scale by multiplying matrices up the
 * parent chain. Nothing is cached, so a world read walks the chain again and sees the latest local
 * values. The world setters convert back through the parent, and SetParent uses them to hold an
 * object in place while its parent changes.
 */
#include "engine/core/Transform.h"

#include "engine/core/Component.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
} // namespace

Affine2 Affine2::operator*(const Affine2& o) const {
    return {a * o.a + c * o.b,        b * o.a + d * o.b,        a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty, tz + o.tz};
}

Affine2 Affine2::Inverse() const {
    float det = a * d - b * c;
    // A zero scale on an axis flattens the plane and leaves nothing to invert; the default Affine2
    // stands in and avoids dividing by zero.
    if (det == 0) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty), -tz};
}

Affine2 Transform::LocalMatrix() const {
    float r = m_localRotation * kDegToRad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * m_localScale.x, sn * m_localScale.x, -sn * m_localScale.y, cs * m_localScale.y,
            m_localPosition.x,   m_localPosition.y,   m_localPosition.z};
}

Affine2 Transform::WorldMatrix() const {
    Affine2 m = LocalMatrix();
    // Each ancestor multiplies from the left, so the child's own matrix applies to a point first.
    for (const Transform* p = m_parent; p; p = p->m_parent) m = p->LocalMatrix() * m;
    return m;
}

Vector3 Transform::Position() const {
    if (!m_parent) return m_localPosition;
    return m_parent->WorldMatrix().Apply(m_localPosition);
}

void Transform::SetPosition(Vector3 world) {
    if (!m_parent) {
        m_localPosition = world;
        return;
    }
    m_localPosition = m_parent->WorldMatrix().Inverse().Apply(world);
}

float Transform::Rotation() const {
    Affine2 m = WorldMatrix();
    float det = m.a * m.d - m.b * m.c;
    // A mirrored chain flips the sense of the x column; read the angle from the y column then.
    float angle = det >= 0 ? std::atan2(m.b, m.a) : std::atan2(-m.c, m.d);
    return angle * kRadToDeg;
}

void Transform::SetRotation(float worldDegrees) {
    float parentRotation = m_parent ? m_parent->Rotation() : 0.0f;
    m_localRotation = worldDegrees - parentRotation;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent || parent == this) return;
    StructureGeneration::Bump(); // activity follows the parent chain
    Vector3 pos{};
    float rot = 0;
    Vector3 lossy{};
    if (worldPositionStays) {
        // Read before relinking, while the old parent chain still applies.
        pos = Position();
        rot = Rotation();
        Affine2 w = WorldMatrix();
        lossy = {std::sqrt(w.a * w.a + w.b * w.b), std::sqrt(w.c * w.c + w.d * w.d), m_localScale.z};
        // Column lengths lose the sign, so a mirror is carried on x, matching Rotation, which
        // reads the y column for mirrored chains.
        if (w.a * w.d - w.b * w.c < 0) lossy.x = -lossy.x;
    }
    if (m_parent) m_parent->DetachChild(this);
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    if (worldPositionStays) {
        Vector3 parentScale{1, 1, 1};
        if (parent) {
            Affine2 pw = parent->WorldMatrix();
            parentScale = {std::sqrt(pw.a * pw.a + pw.b * pw.b), std::sqrt(pw.c * pw.c + pw.d * pw.d), 1};
            if (pw.a * pw.d - pw.b * pw.c < 0) parentScale.x = -parentScale.x;
        }
        // A world x scale of 6 under a parent scale of 2 becomes 3 locally; a zero parent scale
        // can't be divided out, so the world value is kept.
        m_localScale = {parentScale.x != 0 ? lossy.x / parentScale.x : lossy.x,
                        parentScale.y != 0 ? lossy.y / parentScale.y : lossy.y, lossy.z};
        SetRotation(rot);
        SetPosition(pos);
    }
}

void Transform::DetachChild(Transform* child) { std::erase(m_children, child); }

void Transform::SetAsLastSibling() {
    // A root is in no child list, so it has no order to change.
    if (!m_parent) return;
    auto& s = m_parent->m_children;
    std::erase(s, this);
    s.push_back(this);
}

} // namespace engine
