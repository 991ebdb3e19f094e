#pragma once
// Position, rotation (degrees about z, counter-clockwise) and scale of an object, relative to its
// parent. World values are computed through the parent chain on demand; hierarchies are shallow.
#include "engine/math/Vector.h"

#include <vector>

namespace engine {

class GameObject;

// 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty), plus a z offset that only adds up.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;
    Affine2 operator*(const Affine2& o) const;
    Vector3 Apply(Vector3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2 Inverse() const;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return m_owner; }

    Vector3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 p) { m_localPosition = p; }
    float LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(float degrees) { m_localRotation = degrees; }
    Vector3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vector3 s) { m_localScale = s; }

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    float Rotation() const; // world rotation in degrees
    void SetRotation(float worldDegrees);
    void Translate(Vector3 worldDelta) { SetPosition(Position() + worldDelta); }
    void Rotate(float degrees) { m_localRotation += degrees; }

    Affine2 LocalMatrix() const;
    Affine2 WorldMatrix() const;

    Transform* Parent() const { return m_parent; }
    // Re-parents; with worldPositionStays the world position, rotation and scale are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return m_children; }
    void SetAsLastSibling();

private:
    friend class GameObject;
    void DetachChild(Transform* child);

    GameObject& m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vector3 m_localPosition{};
    float m_localRotation = 0;
    Vector3 m_localScale{1, 1, 1};
};

} // namespace engine
