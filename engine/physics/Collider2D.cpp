/*
 * Ties a game object's collider to Box2D fixtures. Attach puts them on the body of the nearest
 * Rigidbody2D at or above the object, or on a static body of its own when there is none;
 * CreateFixtures turns the polygons of BuildPolygons into shapes in that body's frame. Enabling
 * and disabling only switch the collision mask, while a new shape or offset goes through Rebuild.
 * m_world is set from the first successful Attach until Release or WorldGone, and Rebuild and
 * Release do nothing without it.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace engine {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr std::uint16_t kAllBits = 0xFFFF;
constexpr float kFallbackHalfSize = 0.05f;
// Box2D welds points closer than half a slop and asserts on what is left; stay clear of both.
constexpr float kWeldDistance = b2_linearSlop;
constexpr float kMinArea = 1e-5f;
// Sine of the turn at a vertex; 0.001 is about 0.06 degrees, below which the corner counts as
// straight.
constexpr float kCollinearSine = 1e-3f;

float Cross(b2Vec2 a, b2Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Cleans one polygon for Box2D: welds near-duplicates, drops collinear vertices, accepts either
// winding. Returns false for what Box2D cannot take (too few or many vertices, not finite,
// not convex, no area).
bool MakeConvex(std::vector<b2Vec2>& v) {
    if (v.size() < 3 || v.size() > b2_maxPolygonVertices) return false;
    for (const b2Vec2& p : v)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    // Twice the signed area. Negative means clockwise, and the order is reversed because the
    // convexity test below expects counterclockwise points.
    float area = 0;
    for (std::size_t i = 0; i < v.size(); ++i)
        area += Cross(v[i], v[(i + 1) % v.size()]);
    if (area < 0) std::reverse(v.begin(), v.end());
    bool changed = true;
    while (changed && v.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < v.size() && v.size() >= 3; ++i) {
            const b2Vec2& prev = v[(i + v.size() - 1) % v.size()];
            const b2Vec2& next = v[(i + 1) % v.size()];
            b2Vec2 e1 = v[i] - prev, e2 = next - v[i];
            float l1 = e1.Length(), l2 = e2.Length();
            // The cross product is l1 * l2 * sine, so scaling the limit by both lengths makes the
            // test depend on the angle alone. An edge of zero length passes it too and is dropped.
            if (l1 < kWeldDistance || std::abs(Cross(e1, e2)) <= kCollinearSine * l1 * l2) {
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                // Removing a point changes its neighbours' edges and can make them removable, so
                // the scan starts over until a pass removes nothing.
                break;
            }
        }
    }
    if (v.size() < 3) return false;
    area = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const b2Vec2& a = v[i];
        const b2Vec2& b = v[(i + 1) % v.size()];
        const b2Vec2& c = v[(i + 2) % v.size()];
        // In counterclockwise order a convex outline turns left at each corner; a right turn is a
        // dent.
        if (Cross(b - a, c - b) <= 0) return false;
        area += Cross(a, b);
    }
    return area * 0.5f >= kMinArea;
}

// Wakes the dynamic bodies whose fixtures overlap a box: a moved static collider must not pass
// unnoticed over bodies at rest.
class WakeQuery : public b2QueryCallback {
public:
    explicit WakeQuery(b2Body* self) : m_self(self) {}
    bool ReportFixture(b2Fixture* fixture) override {
        b2Body* body = fixture->GetBody();
        if (body != m_self && body->GetType() == b2_dynamicBody && body->IsEnabled() && !body->IsAwake())
            body->SetAwake(true);
        // True tells Box2D to go on to the next fixture.
        return true;
    }

private:
    b2Body* m_self;
};
} // namespace

Collider2D::~Collider2D() {
    Release();
}

void Collider2D::Awake() {
    Attach();
}

// Attaches here if Awake could not, for want of a world or a body. The filter is updated
// afterwards because fixtures that existed before may still carry the empty mask.
void Collider2D::OnEnable() {
    m_active = true;
    m_enabledOnce = true;
    if (!IsAttached()) Attach();
    UpdateFilter();
}

void Collider2D::OnDisable() {
    m_active = false;
    UpdateFilter();
}

// The destructor calls Release again, which then returns at once because m_world is already null.
void Collider2D::OnDestroy() {
    Release();
}

// A collider on a rigid body also depends on that body being there and enabled; one with its own
// static body does not.
bool Collider2D::IsTouchable() const {
    if (!m_active || m_fixtures.empty() || GetGameObject().IsDestroyed()) return false;
    return !m_rigidbody || (m_rigidbody->Body() && m_rigidbody->Body()->IsEnabled());
}

// Active now, or about to be: Awake runs just before OnEnable, and building the fixtures as
// OnEnable will want them saves Box2D a second pass.
bool Collider2D::WillBeActive() const {
    if (m_active) return true;
    const GameObject& o = GetGameObject();
    // After the first enabling m_active alone decides, so a disabled collider that is rebuilt
    // stays untouchable.
    return !m_enabledOnce && Enabled() && o.ActiveInHierarchy() && !o.IsDestroyed();
}

Rigidbody2D* Collider2D::FindRigidbody() const {
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        if (auto* body = t->GetGameObject().GetComponent<Rigidbody2D>()) return body;
    return nullptr;
}

void Collider2D::Attach() {
    if (IsAttached()) return;
    PhysicsWorld* world = m_world ? m_world : PhysicsWorld::Current();
    if (!world) return;
    Rigidbody2D* rigidbody = FindRigidbody();
    b2Body* body = nullptr;
    if (rigidbody) {
        body = rigidbody->EnsureBody();
        // Leaves before anything is registered, so a later Attach can start afresh.
        if (!body) return;
    }
    // Skipped on a rebuild: Detach keeps the world and the id, so the collider is registered once.
    if (!m_world) {
        m_world = world;
        m_id = world->RegisterCollider(*this);
    }
    if (rigidbody) {
        m_rigidbody = rigidbody;
        rigidbody->m_colliders.push_back(this);
    } else {
        const Transform& t = GetTransform();
        Vector3 p = t.Position();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(p.x, p.y);
        def.angle = t.Rotation() * kDegToRad;
        m_ownBody = world->CreateBody(def);
        m_followedPosition = t.LocalPosition();
        // NaN equals nothing, so a child that later becomes a root fails the quick comparison in
        // FollowTransform and gets the full one.
        m_followedRotation = t.Parent() ? std::numeric_limits<float>::quiet_NaN() : t.LocalRotation();
        body = m_ownBody;
        world->AddStatic(*this);
    }
    CreateFixtures(*body);
    // Adding fixtures makes Box2D derive the mass from their density, so the rigid body's own
    // values are applied after the last one.
    if (m_rigidbody) m_rigidbody->ApplyMassData();
}

void Collider2D::CreateFixtures(b2Body& body) {
    std::vector<std::vector<Vector2>> polygons;
    BuildPolygons(polygons);
    // Shape vertices go from the object's local units into the body's frame; this carries the
    // object's scale and, for a collider on a child, its place on the parent's body.
    const b2Transform& xf = body.GetTransform();
    // The inverse of the body's transform: the rotation transposed, then the position turned by it
    // and negated. With an unrotated body at (3, 0), tx is -3 and a world point (5, 0) becomes (2,
    // 0).
    Affine2 toBody{xf.q.c, -xf.q.s, xf.q.s, xf.q.c, 0, 0, 0};
    toBody.tx = -(toBody.a * xf.p.x + toBody.c * xf.p.y);
    toBody.ty = -(toBody.b * xf.p.x + toBody.d * xf.p.y);
    Affine2 m = toBody * GetTransform().WorldMatrix();

    b2FixtureDef def;
    def.density = 1.0f; // the rigid body sets its mass itself; density only shapes the inertia
    def.friction = m_friction;
    def.restitution = m_restitution;
    def.isSensor = m_trigger;
    // With mask 0 the fixtures exist but collide with nothing, until UpdateFilter sets the bits.
    def.filter.maskBits = WillBeActive() ? kAllBits : 0;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    for (const auto& polygon : polygons) {
        std::vector<b2Vec2> points;
        b2Vec2 mean(0, 0);
        int finite = 0;
        for (Vector2 local : polygon) {
            Vector3 q = m.Apply({local.x + m_offset.x, local.y + m_offset.y, 0});
            points.emplace_back(q.x, q.y);
            if (std::isfinite(q.x) && std::isfinite(q.y)) mean += points.back(), ++finite;
        }
        b2PolygonShape shape;
        if (MakeConvex(points)) {
            shape.Set(points.data(), static_cast<int32>(points.size()));
        } else {
            Log::Warning("collider on '" + GetGameObject().Name() + "': a polygon of " +
                         std::to_string(polygon.size()) +
                         " points is not convex, has no area or over 8 vertices; using a small box");
            // The fallback box sits at the mean of the finite points, near the intended shape;
            // with none it stays at the body's origin.
            if (finite > 0) mean = (1.0f / static_cast<float>(finite)) * mean;
            shape.SetAsBox(kFallbackHalfSize, kFallbackHalfSize, mean, 0);
        }
        def.shape = &shape;
        if (b2Fixture* fixture = body.CreateFixture(&def)) m_fixtures.push_back(fixture);
    }
}

// Removes the fixtures but keeps the world and the registration, so Attach can follow. On a shared
// rigid body they are destroyed one by one, since other colliders may have theirs there.
void Collider2D::Detach() {
    if (m_rigidbody) {
        if (b2Body* body = m_rigidbody->Body())
            for (b2Fixture* f : m_fixtures)
                body->DestroyFixture(f);
        std::erase(m_rigidbody->m_colliders, this);
        m_rigidbody = nullptr;
    }
    if (m_ownBody) {
        // Destroying the body destroys its fixtures with it; only the pointers remain to be
        // cleared.
        m_world->Native().DestroyBody(m_ownBody);
        m_world->RemoveStatic(*this);
        m_ownBody = nullptr;
    }
    m_fixtures.clear();
}

void Collider2D::Release() {
    if (!m_world) return;
    // Kept aside because Detach clears m_rigidbody, and the mass must be redone once the fixtures
    // are gone.
    Rigidbody2D* rigidbody = m_rigidbody;
    Detach();
    if (rigidbody) rigidbody->ApplyMassData();
    m_world->UnregisterCollider(m_id);
    m_world = nullptr;
}

void Collider2D::Rebuild() {
    if (!m_world) return; // not built yet: Awake builds the current shape
    Rigidbody2D* rigidbody = m_rigidbody;
    Detach();
    // Attach searches for the rigid body again and may find another, so the old one is settled
    // first.
    if (rigidbody) rigidbody->ApplyMassData();
    Attach();
}

// The fixtures died with the body, so the pointers are dropped without destroying anything.
// m_world stays, and the collider can attach again.
void Collider2D::BodyGone() {
    m_fixtures.clear();
    m_rigidbody = nullptr;
}

// Nothing of Box2D is left to free; clearing m_world turns a later Release into a no-op.
void Collider2D::WorldGone() {
    m_fixtures.clear();
    m_rigidbody = nullptr;
    m_ownBody = nullptr;
    m_world = nullptr;
    m_id = {};
}

void Collider2D::UpdateFilter() {
    std::uint16_t mask = m_active ? kAllBits : 0;
    for (b2Fixture* f : m_fixtures) {
        b2Filter filter = f->GetFilterData();
        // Setting a filter makes Box2D re-examine the fixture's contacts, so an unchanged mask is
        // left alone.
        if (filter.maskBits == mask) continue;
        filter.maskBits = mask;
        f->SetFilterData(filter);
    }
}

// Moves the collider's own static body after its object. An inactive collider is not followed; the
// first call after enabling catches up.
void Collider2D::FollowTransform() {
    if (!m_ownBody || !m_active) return;
    const Transform& t = GetTransform();
    if (!t.Parent()) {
        // A root object (the ground, walls) rarely moves: compare its local values, no trigonometry.
        Vector3 local = t.LocalPosition();
        if (local.x == m_followedPosition.x && local.y == m_followedPosition.y &&
            t.LocalRotation() == m_followedRotation)
            return;
        m_followedPosition = local;
        m_followedRotation = t.LocalRotation();
    } else {
        m_followedRotation = std::numeric_limits<float>::quiet_NaN(); // compare afresh once a root
    }
    Vector3 p = t.Position();
    float angle = t.Rotation() * kDegToRad;
    const b2Vec2& now = m_ownBody->GetPosition();
    // A child compares world values, because a moved parent shifts it without changing its local
    // ones.
    if (now.x == p.x && now.y == p.y && m_ownBody->GetAngle() == angle) return;
    m_ownBody->SetTransform({p.x, p.y}, angle);
    WakeBodiesTouching();
}

// Needs the body moved first: the fixtures' boxes are then those of the new place.
void Collider2D::WakeBodiesTouching() {
    WakeQuery query(m_ownBody);
    for (b2Fixture* f : m_fixtures)
        m_world->Native().QueryAABB(&query, f->GetAABB(0));
}

void Collider2D::SetTrigger(bool trigger) {
    if (m_trigger == trigger) return;
    m_trigger = trigger;
    for (b2Fixture* f : m_fixtures)
        f->SetSensor(trigger);
    if (m_rigidbody) m_rigidbody->ApplyMassData();
}

void Collider2D::SetFriction(float friction) {
    // Stored as well as applied, because CreateFixtures reads it at each rebuild.
    m_friction = friction;
    for (b2Fixture* f : m_fixtures)
        f->SetFriction(friction);
}

void Collider2D::SetRestitution(float restitution) {
    m_restitution = restitution;
    for (b2Fixture* f : m_fixtures)
        f->SetRestitution(restitution);
}

// The offset is built into the shape's vertices, so unlike friction it cannot be changed on a live
// fixture.
void Collider2D::SetOffset(Vector2 offset) {
    m_offset = offset;
    Rebuild();
}

} // namespace engine
