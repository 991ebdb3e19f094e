#pragma once
// The program's one 2D physics world: a System stepped by the frame loop at the fixed rate
// (0.02 s of scaled time per step; no steps at time scale 0). Create it once, before the first
// scene is built, and hand it to App::AddSystem; it outlives scene switches, and bodies die with
// their components. Units are world units (100 pixels), seconds and kilograms.
//
// Each step: bodies that are not simulated and static colliders move to their Transform's pose;
// Box2D steps; simulated bodies write their pose back to their Transform (x, y and rotation; z is
// kept); then the contacts that began during the step are dispatched, in the order Box2D found
// them. OnCollisionEnter2D / OnTriggerEnter2D go to every component of the object owning each
// collider, then of the object owning its rigid body if that is another one; collider A's side
// first. A pair of colliders enters once while any of their polygons touch, and again only after
// they have come apart. Triggers need a rigid body on one side: a static zone and a static
// collider never report each other. Callbacks may disable colliders, change bodies, destroy
// objects or load a scene; contacts of the step whose collider went away or off are dropped.
//
// A world left with no bodies at all (the scene that held them is gone) starts afresh when the
// next body is made: Box2D's own bookkeeping (its proxy and contact pools) then holds nothing of
// earlier scenes, so the same scene steps exactly alike whatever ran before it in the program.
// Main thread only.
#include "engine/core/App.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider2D.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class b2World;
class b2Contact;
class b2Body;
struct b2BodyDef;

namespace engine {

class Rigidbody2D;

class PhysicsWorld : public System {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;
    static constexpr Vector2 kDefaultGravity{0.0f, -9.81f};

    PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld() override;

    static PhysicsWorld* Current(); // null when none exists

    Vector2 Gravity() const; // units/s²
    void SetGravity(Vector2 gravity);
    // Box2D solver passes per step (velocity, position; each at least 1). More velocity passes
    // hold tall, heavily loaded stacks steadier at a proportional cost. Defaults: the constants above.
    void SetIterations(int velocity, int position);
    int VelocityIterations() const { return m_velocityIterations; }
    int PositionIterations() const { return m_positionIterations; }

    void FixedStep(float dt) override;

    // The Box2D world, for diagnostics and benchmarks; game code goes through the components.
    // Settings made on it (sleeping, warm starting, ...) carry over when the world starts afresh.
    b2World& Native() { return *m_world; }

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    class ContactRecorder;

    struct Slot {
        Collider2D* collider = nullptr;
        std::uint32_t generation = 0;
    };
    struct Event {
        ColliderId a, b;
        bool trigger = false;
        int pointCount = 0;
        std::array<Vector2, 2> points{};
        Vector2 normal; // from a to b
        Vector2 velocityA, velocityB;
    };
    using PairKey = std::pair<std::uint64_t, std::uint64_t>;

    // Every body of the world is made here (a fresh b2World first when the old one is empty).
    b2Body* CreateBody(const b2BodyDef& def);
    ColliderId RegisterCollider(Collider2D& collider);
    void UnregisterCollider(ColliderId id);
    Collider2D* Find(ColliderId id) const;
    void AddBody(Rigidbody2D& body) { m_bodies.push_back(&body); }
    void RemoveBody(Rigidbody2D& body);
    void AddStatic(Collider2D& collider) { m_statics.push_back(&collider); }
    void RemoveStatic(Collider2D& collider);

    static PairKey KeyOf(ColliderId a, ColliderId b);
    void BeginContact(b2Contact& contact);
    void EndContact(b2Contact& contact);
    void Dispatch(const Event& event);
    // Delivers one side of an event: `self` gets told about `other`.
    void Deliver(const Event& event, ColliderId self, ColliderId other, bool selfIsA);

    int m_velocityIterations = kVelocityIterations;
    int m_positionIterations = kPositionIterations;
    std::unique_ptr<ContactRecorder> m_recorder;
    std::unique_ptr<b2World> m_world;
    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_freeSlots;
    std::vector<Rigidbody2D*> m_bodies; // creation order
    std::vector<Collider2D*> m_statics; // colliders with a static body of their own
    std::map<PairKey, int> m_touching;  // touching fixture pairs per collider pair
    std::vector<Event> m_events;        // collected during the step
    std::vector<Event> m_dispatching;   // being delivered; swapped with m_events, neither reallocates
};

} // namespace engine
