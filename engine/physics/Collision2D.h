#pragma once
// What OnCollisionEnter2D receives: the other side of a contact that has just begun. The pointers
// are valid for the duration of the callback only; keep the object, not the pointer, if needed.
#include "engine/math/Vector.h"

#include <array>

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

struct Collision2D {
    Collider2D* collider = nullptr;   // the other collider
    GameObject* gameObject = nullptr; // the object owning the other collider (carries its tag)
    Rigidbody2D* rigidbody = nullptr; // the other collider's rigid body; null for a static collider
    Vector2 point;                    // world units: the mean of the contact points
    Vector2 normal;                   // unit vector from the other collider towards this one
    Vector2 relativeVelocity;         // other body's velocity minus this one's (units/s) as the contact began
    std::array<Vector2, 2> points{};  // world contact points, pointCount of them (1 or 2)
    int pointCount = 0;
};

} // namespace engine
