#pragma once
// Base of the 2D colliders: a set of convex polygons in the object's local units that takes part
// in the physics world. A collider attaches to the Rigidbody2D on its own object or on the nearest
// parent; without one it is a static body that follows its Transform every physics step (a moving
// zone, the ground). The Transform's scale at the moment the shape is built applies to it.
//
// Disabling the component (or its object) makes the collider touch nothing, while its shape keeps
// counting for the body's rotational inertia. Shapes are built in Awake; a PhysicsWorld must exist
// by then. Main thread only.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <vector>

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

// Names a collider across frames without keeping a pointer to it: a slot of the world's table and
// the generation of that slot; a destroyed collider's id never matches again.
struct ColliderId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    constexpr bool operator==(const ColliderId&) const = default;
};

class Collider2D : public Component {
public:
    ~Collider2D() override;

    // A trigger (sensor) reports OnTriggerEnter2D instead of colliding.
    bool IsTrigger() const { return m_trigger; }
    void SetTrigger(bool trigger);
    float Friction() const { return m_friction; } // default 0.4; existing contacts keep the old value
    void SetFriction(float friction);
    float Restitution() const { return m_restitution; } // default 0 (no bounce)
    void SetRestitution(float restitution);
    // Shift of the shape in the object's local units.
    Vector2 Offset() const { return m_offset; }
    void SetOffset(Vector2 offset);

    // The body this collider moves with; null for a static collider.
    Rigidbody2D* AttachedRigidbody() const { return m_rigidbody; }
    // True while the collider can touch things: built, enabled, on an active, undestroyed object.
    bool IsTouchable() const;
    // Box2D fixtures of the shape (one per polygon); for diagnostics, tests and benchmarks.
    const std::vector<b2Fixture*>& Fixtures() const { return m_fixtures; }

protected:
    // The shape: convex polygons (3 to 8 vertices, counter-clockwise) in the object's local units,
    // before Offset. A polygon Box2D cannot take is logged and replaced by a small box.
    virtual void BuildPolygons(std::vector<std::vector<Vector2>>& out) const = 0;
    // Subclasses call this when their shape changed; rebuilds the fixtures if they exist.
    void Rebuild();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    bool IsAttached() const { return m_ownBody || m_rigidbody; }
    Rigidbody2D* FindRigidbody() const;
    bool WillBeActive() const;
    void Attach();
    void Detach();
    void Release();
    void CreateFixtures(b2Body& body);
    void UpdateFilter();
    // Called by the world before each step: a static collider moves to its Transform's pose.
    void FollowTransform();
    void WakeBodiesTouching();
    // The attached body was destroyed (its fixtures with it).
    void BodyGone();
    void WorldGone();

    PhysicsWorld* m_world = nullptr; // set while the collider has an id in the world
    ColliderId m_id;
    Rigidbody2D* m_rigidbody = nullptr;
    b2Body* m_ownBody = nullptr; // the static body when there is no rigid body
    std::vector<b2Fixture*> m_fixtures;
    bool m_active = false;      // between OnEnable and OnDisable
    bool m_enabledOnce = false; // OnEnable has run
    bool m_trigger = false;
    float m_friction = 0.4f;
    float m_restitution = 0.0f;
    Vector2 m_offset;
    // The static body's Transform as last followed (local values of a root object).
    Vector3 m_followedPosition;
    float m_followedRotation = 0.0f;
};

} // namespace engine
