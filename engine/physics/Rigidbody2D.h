#pragma once
// A dynamic body of the physics world, moving its object's Transform. Units: world units, seconds,
// kilograms; angles in degrees (counter-clockwise), like the Transform.
//
// Every setting may be made before the body exists (while the scene is built); it is applied when
// the body is created in Awake. The body is destroyed with the component; while the component or
// its object is disabled the body takes part in nothing. A body that is not simulated follows its
// Transform instead (the piece held under the carrier) and touches nothing; switching simulation
// on starts it from that pose, at rest. Moving the Transform of a simulated body teleports it.
// Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"

#include <vector>

class b2Body;

namespace engine {

class Collider2D;
class PhysicsWorld;

class Rigidbody2D : public Component {
public:
    ~Rigidbody2D() override;

    bool Simulated() const { return m_simulated; } // default true
    void SetSimulated(bool simulated);

    Vector2 Velocity() const; // units/s
    void SetVelocity(Vector2 velocity);
    float AngularVelocity() const; // degrees/s
    void SetAngularVelocity(float degreesPerSecond);
    float GravityScale() const { return m_gravityScale; } // default 1
    void SetGravityScale(float scale);
    // Mass in kg (default 1; values below 0.0001 are raised to it). The rotational inertia follows
    // the colliders' shape scaled to this mass; a custom centre of mass is kept.
    float Mass() const { return m_mass; }
    void SetMass(float mass);
    // Centre of mass in the body's local units; the colliders' centroid unless set.
    Vector2 CenterOfMass() const;
    void SetCenterOfMass(Vector2 local);
    // Rotational inertia about the centre of mass, kg·units².
    float Inertia() const { return m_inertia; }
    float Drag() const { return m_drag; } // linear damping, 1/s; default 0
    void SetDrag(float drag);
    float AngularDrag() const { return m_angularDrag; } // default 0.05
    void SetAngularDrag(float drag);

    // A force (kg·units/s²) at the centre of mass over the next physics step only.
    void AddForce(Vector2 force);
    // False while asleep (at rest), disabled or not simulated.
    bool IsAwake() const;

    // The Box2D body (null before Awake or without a PhysicsWorld); for diagnostics and tests.
    b2Body* Body() const { return m_body; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Collider2D;
    friend class PhysicsWorld;

    b2Body* EnsureBody();
    bool WillBeActive() const;
    void Release();
    void ApplyMassData();
    void RefreshEnabled();
    void MoveBodyToTransform();
    void RememberWrittenPose();
    void AdoptColliders(Transform& subtree);
    void WorldGone();
    // The world's per-step work, hottest first: it runs for every body every step.
    bool TransformMoved() const {
        Vector3 p = m_transform->LocalPosition();
        return p.x != m_writtenPosition.x || p.y != m_writtenPosition.y ||
               m_transform->LocalRotation() != m_writtenRotation;
    }
    void TeleportToTransform();
    void WritePoseToTransform();

    // Read by the world every step; kept together.
    b2Body* m_body = nullptr;
    Transform* m_transform = nullptr; // set with the body
    bool m_bodyEnabled = false;       // mirrors m_body->IsEnabled()
    bool m_wasAwake = true;
    bool m_active = false; // between OnEnable and OnDisable
    bool m_simulated = true;
    // The Transform's local pose as last written from the body, to notice game code moving it.
    Vector3 m_writtenPosition;
    float m_writtenRotation = 0.0f;

    PhysicsWorld* m_world = nullptr;
    std::vector<Collider2D*> m_colliders;
    bool m_enabledOnce = false; // OnEnable has run
    bool m_hasCustomCenter = false;
    float m_mass = 1.0f;
    float m_inertia = 0.0f;
    float m_gravityScale = 1.0f;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    float m_angularVelocity = 0.0f; // degrees/s, used until the body exists
    Vector2 m_velocity;             // used until the body exists
    Vector2 m_pendingForce;
    Vector2 m_customCenter;
};

} // namespace engine
