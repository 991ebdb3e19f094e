/*
 * Runs a fixed step in three stages: Transform poses go into the bodies, Box2D advances, and poses
 * come back out before contacts are announced. Box2D reports contacts mid-step through
 * ContactRecorder, which only queues Events; Dispatch and Deliver turn them into component
 * callbacks once the world is unlocked. Events name colliders by id, resolved through a table of
 * slots with generations, so a collider lost in between is simply not found. A count of touching
 * fixture pairs per collider pair reduces many polygon contacts to one event.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>

namespace engine {
namespace {
PhysicsWorld* g_current = nullptr;

// Widened before the shift, since shifting a 32-bit value by 32 is undefined. Generation 1, index
// 2 gives 0x100000002.
std::uint64_t Packed(ColliderId id) {
    return (std::uint64_t{id.generation} << 32) | id.index;
}

Vector2 ToVector(const b2Vec2& v) {
    return {v.x, v.y};
}

Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}
} // namespace

// Box2D calls these in the middle of a step, where nothing may change the world: only record.
class PhysicsWorld::ContactRecorder : public b2ContactListener {
public:
    explicit ContactRecorder(PhysicsWorld& world) : m_owner(world) {}
    void BeginContact(b2Contact* contact) override { m_owner.BeginContact(*contact); }
    void EndContact(b2Contact* contact) override { m_owner.EndContact(*contact); }

private:
    PhysicsWorld& m_owner;
};

PhysicsWorld::PhysicsWorld()
    : m_recorder(std::make_unique<ContactRecorder>(*this)),
      m_world(std::make_unique<b2World>(b2Vec2(kDefaultGravity.x, kDefaultGravity.y))) {
    assert(!g_current && "one PhysicsWorld at a time");
    g_current = this;
    m_world->SetAllowSleeping(true);
    // Box2D keeps only a raw pointer, so the recorder must outlive the world; declaring m_recorder
    // before m_world ensures that.
    m_world->SetContactListener(m_recorder.get());
}

PhysicsWorld::~PhysicsWorld() {
    if (App::Exists()) App::Current().RemoveSystem(*this);
    // Components may outlive the world (the App is usually destroyed after it): cut them loose.
    for (Slot& slot : m_slots)
        if (slot.collider) slot.collider->WorldGone();
    // Must come before the reset: each body drops its b2Body pointer here, so its later Release
    // returns early instead of using a freed world.
    for (Rigidbody2D* body : m_bodies)
        body->WorldGone();
    m_world->SetContactListener(nullptr);
    m_world.reset();
    // Without asserts a newer world may have taken over g_current; its registration must stay.
    if (g_current == this) g_current = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
    return g_current;
}

Vector2 PhysicsWorld::Gravity() const {
    return ToVector(m_world->GetGravity());
}

void PhysicsWorld::SetGravity(Vector2 gravity) {
    m_world->SetGravity({gravity.x, gravity.y});
}

void PhysicsWorld::SetIterations(int velocity, int position) {
    m_velocityIterations = std::max(velocity, 1);
    m_positionIterations = std::max(position, 1);
}

void PhysicsWorld::FixedStep(float dt) {
    for (Rigidbody2D* body : m_bodies) {
        if (body->m_bodyEnabled) {
            // The comparison is with the pose last written back, so the body's own motion does not
            // count as a move.
            if (body->TransformMoved()) body->TeleportToTransform();
        } else if (!body->m_simulated && body->m_active) {
            body->MoveBodyToTransform(); // held: follows, with no velocity of its own
        }
    }
    for (Collider2D* collider : m_statics)
        collider->FollowTransform();

    m_world->Step(dt, m_velocityIterations, m_positionIterations);

    for (Rigidbody2D* body : m_bodies) {
        if (!body->m_bodyEnabled) continue;
        bool awake = body->m_body->IsAwake();
        // A body that fell asleep during this step still moved in it: write once more.
        if (!awake && !body->m_wasAwake) continue;
        body->m_wasAwake = awake;
        body->WritePoseToTransform();
    }

    if (m_events.empty()) return;
    // Swap rather than copy so that neither buffer allocates once both have grown.
    m_dispatching.swap(m_events);
    // The loops over m_bodies and m_statics are finished, so callbacks may add or remove entries
    // in either list.
    for (const Event& event : m_dispatching)
        Dispatch(event);
    m_dispatching.clear();
}

b2Body* PhysicsWorld::CreateBody(const b2BodyDef& def) {
    // A locked world is in the middle of a step and must not be replaced under Box2D's feet.
    if (m_world->GetBodyCount() == 0 && !m_world->IsLocked()) {
        auto fresh = std::make_unique<b2World>(m_world->GetGravity());
        fresh->SetAllowSleeping(m_world->GetAllowSleeping());
        fresh->SetWarmStarting(m_world->GetWarmStarting());
        fresh->SetContinuousPhysics(m_world->GetContinuousPhysics());
        fresh->SetSubStepping(m_world->GetSubStepping());
        m_world->SetContactListener(nullptr);
        fresh->SetContactListener(m_recorder.get());
        // Frees the old world. With a body count of zero, no live b2Body or fixture goes with it.
        m_world = std::move(fresh);
        // A count left over from the old world would never be lowered and would suppress that
        // pair's next enter event.
        m_touching.clear();
    }
    return m_world->CreateBody(&def);
}

ColliderId PhysicsWorld::RegisterCollider(Collider2D& collider) {
    std::uint32_t index;
    if (!m_freeSlots.empty()) {
        index = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    m_slots[index].collider = &collider;
    return {index, m_slots[index].generation};
}

void PhysicsWorld::UnregisterCollider(ColliderId id) {
    // Makes a repeated call harmless: pushing the same slot twice would later give it to two
    // colliders.
    if (Find(id) == nullptr) return;
    Slot& slot = m_slots[id.index];
    slot.collider = nullptr;
    // Outdates the ids already handed out: after {3, 0} is freed, slot 3 is reused as {3, 1}.
    ++slot.generation;
    m_freeSlots.push_back(id.index);
}

Collider2D* PhysicsWorld::Find(ColliderId id) const {
    if (id.index >= m_slots.size()) return nullptr;
    const Slot& slot = m_slots[id.index];
    return slot.generation == id.generation ? slot.collider : nullptr;
}

void PhysicsWorld::RemoveBody(Rigidbody2D& body) {
    std::erase(m_bodies, &body);
}

void PhysicsWorld::RemoveStatic(Collider2D& collider) {
    std::erase(m_statics, &collider);
}

PhysicsWorld::PairKey PhysicsWorld::KeyOf(ColliderId a, ColliderId b) {
    std::uint64_t x = Packed(a), y = Packed(b);
    // Ordered by value, because Box2D may name the same two colliders in either order.
    return x < y ? PairKey{x, y} : PairKey{y, x};
}

void PhysicsWorld::BeginContact(b2Contact& contact) {
    b2Fixture* fa = contact.GetFixtureA();
    b2Fixture* fb = contact.GetFixtureB();
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return;
    // A collider made of several polygons touches through several fixture pairs: enter once.
    if (m_touching[KeyOf(a->m_id, b->m_id)]++ > 0) return;

    Event& e = m_events.emplace_back();
    e.a = a->m_id;
    e.b = b->m_id;
    e.trigger = fa->IsSensor() || fb->IsSensor();
    // Copied now because the solver or earlier callbacks may change the velocities before
    // dispatch.
    e.velocityA = ToVector(fa->GetBody()->GetLinearVelocity());
    e.velocityB = ToVector(fb->GetBody()->GetLinearVelocity());
    // Box2D computes no manifold for sensors, so a trigger event keeps zero points and no normal.
    if (e.trigger) return;
    b2WorldManifold manifold;
    contact.GetWorldManifold(&manifold);
    e.pointCount = std::min(contact.GetManifold()->pointCount, b2_maxManifoldPoints);
    e.normal = ToVector(manifold.normal);
    for (int i = 0; i < e.pointCount; ++i)
        e.points[i] = ToVector(manifold.points[i]);
}

void PhysicsWorld::EndContact(b2Contact& contact) {
    Collider2D* a = ColliderOf(contact.GetFixtureA());
    Collider2D* b = ColliderOf(contact.GetFixtureB());
    if (!a || !b) return;
    auto it = m_touching.find(KeyOf(a->m_id, b->m_id));
    // Mirrors the count in BeginContact: 2 to 1 keeps the entry, 1 to 0 erases it so the pair can
    // enter again. The colliders must still carry the ids they began with, or the key would miss.
    if (it != m_touching.end() && --it->second <= 0) m_touching.erase(it);
}

void PhysicsWorld::Dispatch(const Event& event) {
    // Earlier callbacks of this step may have switched a collider off or destroyed its object.
    Collider2D* a = Find(event.a);
    Collider2D* b = Find(event.b);
    if (!a || !b || !a->IsTouchable() || !b->IsTouchable()) return;
    // Touchability is checked once for both sides; after this call, only a collider that is no
    // longer registered stops B's side.
    Deliver(event, event.a, event.b, true);
    Deliver(event, event.b, event.a, false);
}

// Pass 0 addresses the collider's own object, pass 1 the object of its rigid body.
void PhysicsWorld::Deliver(const Event& event, ColliderId self, ColliderId other, bool selfIsA) {
    for (int owner = 0; owner < 2; ++owner) {
        // Everything is looked up again before each call: the previous one may have loaded a
        // scene (deleting both colliders) or added components.
        for (std::size_t i = 0;; ++i) {
            Collider2D* me = Find(self);
            Collider2D* you = Find(other);
            if (!me || !you) return;
            GameObject* target = &me->GetGameObject();
            if (owner == 1) {
                Rigidbody2D* body = me->AttachedRigidbody();
                // Same object as in pass 0: stopping here keeps its components from being told
                // twice.
                if (!body || &body->GetGameObject() == target) break;
                target = &body->GetGameObject();
            }
            const auto& components = target->Components();
            // Compared with the current size each time, so a component appended by a callback is
            // reached too.
            if (i >= components.size()) break;
            Component& receiver = *components[i];
            if (event.trigger) {
                ComponentAccess::Trigger(receiver, *you);
                continue;
            }
            Collision2D collision;
            collision.collider = you;
            collision.gameObject = &you->GetGameObject();
            collision.rigidbody = you->AttachedRigidbody();
            collision.pointCount = event.pointCount;
            collision.points = event.points;
            for (int p = 0; p < event.pointCount; ++p)
                collision.point = collision.point + event.points[p];
            // Turns the sum into the mean: (0, 0) and (2, 0) give (1, 0).
            if (event.pointCount > 0) collision.point = collision.point * (1.0f / event.pointCount);
            // The event's normal runs from A to B, while a receiver expects it pointing towards
            // itself. For A resting on B it is (0, -1): A gets (0, 1), B gets (0, -1).
            collision.normal = selfIsA ? event.normal * -1.0f : event.normal;
            // Other minus self: if A falls at (0, -5) onto a resting B, A gets (0, 5) and B gets
            // (0, -5).
            collision.relativeVelocity =
                selfIsA ? event.velocityB - event.velocityA : event.velocityA - event.velocityB;
            ComponentAccess::Collision(receiver, collision);
        }
    }
}

} // namespace engine
