#include "engine/physics/Rigidbody2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
constexpr float kMinMass = 0.0001f;
// Inertia per unit mass of a unit square, for a body with no shape to take it from.
constexpr float kUnitSquareInertia = 1.0f / 6.0f;

void WarnNoWorld() {
    static bool warned = false;
    if (warned) return;
    warned = true;
    Log::Warning("Rigidbody2D woke with no PhysicsWorld: it will not move");
}
} // namespace

Rigidbody2D::~Rigidbody2D() {
    Release();
}

void Rigidbody2D::Awake() {
    EnsureBody();
}

void Rigidbody2D::OnEnable() {
    m_active = true;
    m_enabledOnce = true;
    EnsureBody();
    RefreshEnabled();
}

void Rigidbody2D::OnDisable() {
    m_active = false;
    RefreshEnabled();
}

void Rigidbody2D::OnDestroy() {
    Release();
}

// Active now, or about to be: Awake runs just before OnEnable, and creating the body as OnEnable
// will want it saves Box2D building its contacts twice.
bool Rigidbody2D::WillBeActive() const {
    if (m_active) return true;
    const GameObject& o = GetGameObject();
    return !m_enabledOnce && Enabled() && o.ActiveInHierarchy() && !o.IsDestroyed();
}

b2Body* Rigidbody2D::EnsureBody() {
    if (m_body) return m_body;
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) {
        WarnNoWorld();
        return nullptr;
    }
    Transform& t = GetTransform();
    Vector3 p = t.Position();
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(p.x, p.y);
    def.angle = t.Rotation() * kDegToRad;
    def.linearDamping = m_drag;
    def.angularDamping = m_angularDrag;
    def.gravityScale = m_gravityScale;
    def.allowSleep = true;
    def.awake = true;
    def.enabled = m_simulated && WillBeActive();
    m_body = world->CreateBody(def);
    if (!m_body) return nullptr; // the world is locked: never the case outside a step
    m_bodyEnabled = def.enabled;
    m_transform = &t;
    m_world = world;
    world->AddBody(*this);
    m_wasAwake = true;
    RememberWrittenPose();
    ApplyMassData();
    // After the mass data: moving the centre of a spinning body would change these.
    m_body->SetLinearVelocity({m_velocity.x, m_velocity.y});
    m_body->SetAngularVelocity(m_angularVelocity * kDegToRad);
    if (m_pendingForce.x != 0 || m_pendingForce.y != 0) {
        m_body->ApplyForceToCenter({m_pendingForce.x, m_pendingForce.y}, true);
        m_pendingForce = {};
    }
    AdoptColliders(t);
    return m_body;
}

void Rigidbody2D::AdoptColliders(Transform& subtree) {
    // Colliders built before this body existed sit on a static body (or a farther parent's body).
    GameObject& object = subtree.GetGameObject();
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
        auto* collider = dynamic_cast<Collider2D*>(object.Components()[i].get());
        if (collider && collider->IsAttached() && collider->m_rigidbody != this &&
            collider->FindRigidbody() == this)
            collider->Rebuild();
    }
    for (Transform* child : subtree.Children())
        if (!child->GetGameObject().GetComponent<Rigidbody2D>()) AdoptColliders(*child);
}

void Rigidbody2D::Release() {
    if (!m_body) return;
    std::vector<Collider2D*> colliders = std::move(m_colliders);
    m_colliders.clear();
    // Destroying the body ends its contacts (the colliders are still alive to be named) and
    // takes the fixtures with it.
    m_world->Native().DestroyBody(m_body);
    m_body = nullptr;
    m_bodyEnabled = false;
    for (Collider2D* c : colliders)
        c->BodyGone();
    m_world->RemoveBody(*this);
    m_world = nullptr;
}

void Rigidbody2D::WorldGone() {
    m_body = nullptr;
    m_bodyEnabled = false;
    m_world = nullptr;
    m_colliders.clear();
}

void Rigidbody2D::ApplyMassData() {
    if (!m_body) return;
    // Shape data at density 1, from the solid fixtures (from the sensors if there is nothing else).
    float area = 0, inertiaAtOrigin = 0;
    b2Vec2 moment(0, 0);
    for (bool sensors : {false, true}) {
        for (b2Fixture* f = m_body->GetFixtureList(); f; f = f->GetNext()) {
            if (f->IsSensor() != sensors) continue;
            b2MassData md;
            f->GetShape()->ComputeMass(&md, 1.0f);
            area += md.mass;
            moment += md.mass * md.center;
            inertiaAtOrigin += md.I;
        }
        if (area > 0) break;
    }
    b2Vec2 centroid(0, 0);
    float perMass = kUnitSquareInertia;
    if (area > 0) {
        centroid = (1.0f / area) * moment;
        perMass = (inertiaAtOrigin - area * centroid.LengthSquared()) / area;
    }
    b2Vec2 center = m_hasCustomCenter ? b2Vec2(m_customCenter.x, m_customCenter.y) : centroid;
    // Box2D subtracts m·|c|² again and asserts a positive result: keep that well away from zero.
    float offset = m_mass * center.LengthSquared();
    perMass = std::max(perMass, 1e-5f * (1.0f + center.LengthSquared()));
    m_inertia = perMass * m_mass;
    b2MassData data;
    data.mass = m_mass;
    data.center = center;
    data.I = m_inertia + offset;
    m_body->SetMassData(&data);
}

void Rigidbody2D::RefreshEnabled() {
    if (!m_body) return;
    bool want = m_simulated && m_active;
    if (want == m_bodyEnabled) return;
    m_bodyEnabled = want;
    if (want) {
        MoveBodyToTransform();
        RememberWrittenPose();
        m_wasAwake = true;
        m_body->SetEnabled(true);
        m_body->SetAwake(true);
    } else {
        m_body->SetEnabled(false);
    }
}

void Rigidbody2D::MoveBodyToTransform() {
    Transform& t = GetTransform();
    Vector3 p = t.Position();
    float angle = t.Rotation() * kDegToRad;
    const b2Vec2& now = m_body->GetPosition();
    if (now.x != p.x || now.y != p.y || m_body->GetAngle() != angle) m_body->SetTransform({p.x, p.y}, angle);
}

void Rigidbody2D::RememberWrittenPose() {
    const Transform& t = GetTransform();
    m_writtenPosition = t.LocalPosition();
    m_writtenRotation = t.LocalRotation();
}

void Rigidbody2D::TeleportToTransform() {
    // Game code moved the object: the body goes there, keeping its velocity.
    MoveBodyToTransform();
    m_body->SetAwake(true);
    m_wasAwake = true;
    RememberWrittenPose();
}

void Rigidbody2D::WritePoseToTransform() {
    Transform& t = *m_transform;
    const b2Vec2& p = m_body->GetPosition();
    float degrees = m_body->GetAngle() * kRadToDeg;
    if (!t.Parent()) {
        t.SetLocalPosition({p.x, p.y, t.LocalPosition().z});
        t.SetLocalRotation(degrees);
    } else {
        t.SetPosition({p.x, p.y, t.Position().z});
        t.SetRotation(degrees);
    }
    RememberWrittenPose();
}

void Rigidbody2D::SetSimulated(bool simulated) {
    if (m_simulated == simulated) return;
    m_simulated = simulated;
    if (!m_body) return;
    if (!simulated) {
        // A held body has no motion of its own; it starts from rest when released.
        m_body->SetLinearVelocity({0, 0});
        m_body->SetAngularVelocity(0);
    }
    RefreshEnabled();
}

Vector2 Rigidbody2D::Velocity() const {
    if (!m_body) return m_velocity;
    const b2Vec2& v = m_body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 velocity) {
    m_velocity = velocity;
    if (m_body) m_body->SetLinearVelocity({velocity.x, velocity.y});
}

float Rigidbody2D::AngularVelocity() const {
    return m_body ? m_body->GetAngularVelocity() * kRadToDeg : m_angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    m_angularVelocity = degreesPerSecond;
    if (m_body) m_body->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

void Rigidbody2D::SetGravityScale(float scale) {
    m_gravityScale = scale;
    if (!m_body) return;
    m_body->SetGravityScale(scale);
    if (m_bodyEnabled) m_body->SetAwake(true); // a sleeping body would ignore the change
}

void Rigidbody2D::SetMass(float mass) {
    if (!std::isfinite(mass)) {
        Log::Warning("Rigidbody2D::SetMass: not a number, ignored");
        return;
    }
    m_mass = std::max(mass, kMinMass);
    ApplyMassData();
}

Vector2 Rigidbody2D::CenterOfMass() const {
    if (m_body) {
        const b2Vec2& c = m_body->GetLocalCenter();
        return {c.x, c.y};
    }
    return m_hasCustomCenter ? m_customCenter : Vector2{};
}

void Rigidbody2D::SetCenterOfMass(Vector2 local) {
    m_customCenter = local;
    m_hasCustomCenter = true;
    ApplyMassData();
}

void Rigidbody2D::SetDrag(float drag) {
    m_drag = drag;
    if (m_body) m_body->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    m_angularDrag = drag;
    if (m_body) m_body->SetAngularDamping(drag);
}

void Rigidbody2D::AddForce(Vector2 force) {
    if (!m_body) {
        m_pendingForce = m_pendingForce + force;
        return;
    }
    if (m_bodyEnabled) m_body->ApplyForceToCenter({force.x, force.y}, true);
}

bool Rigidbody2D::IsAwake() const {
    return m_bodyEnabled && m_body->IsAwake();
}

void Rigidbody2D::WakeUp() {
    if (m_bodyEnabled) m_body->SetAwake(true);
}

} // namespace engine
