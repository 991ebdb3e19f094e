// Collider shapes as Box2D receives them: polygons cleaned or replaced by a small box when Box2D
// could not take them (never an assertion), several polygons per collider, and the object's scale.
#include "PhysicsFixture.h"

#include "engine/physics/PolygonCollider2D.h"

#include <box2d/box2d.h>

#include <cmath>
#include <limits>

using namespace physics_test;

namespace {

using Polygon = PolygonCollider2D::Polygon;

// The name becomes both the GameObject's name and the test's suffix, so it must be unique and use
// only letters, digits and underscores.
struct ShapeCase {
    const char* name;
    Polygon polygon;
    int vertices;  // what Box2D ends up with
    bool fallback; // replaced by the small box
};

class PolygonShapes : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

// The cast is unchecked, so it holds only for fixtures that carry polygon shapes. The result
// points into the fixture: fetch it again after anything that rebuilds the fixture.
const b2PolygonShape& ShapeOf(const Collider2D& c, std::size_t i = 0) {
    return *static_cast<const b2PolygonShape*>(c.Fixtures().at(i)->GetShape());
}

// Extent along x in the body's frame, taken from the bare vertices, so Box2D's polygon radius is
// not included. It needs at least one vertex.
float Width(const b2PolygonShape& s) {
    float lo = s.m_vertices[0].x, hi = lo;
    for (int i = 1; i < s.m_count; ++i)
        lo = std::min(lo, s.m_vertices[i].x), hi = std::max(hi, s.m_vertices[i].x);
    return hi - lo;
}

TEST_P(PolygonShapes, BecomeValidBox2DPolygons) {
    const ShapeCase& c = GetParam();
    auto& o = GameObject::Create(c.name);
    o.AddComponent<Rigidbody2D>();
    auto& collider = o.AddComponent<PolygonCollider2D>(std::vector<Polygon>{c.polygon});
    // An ASSERT, because ShapeOf below reads fixture 0.
    ASSERT_EQ(collider.Fixtures().size(), 1u);
    const b2PolygonShape& shape = ShapeOf(collider);
    EXPECT_EQ(shape.m_count, c.vertices);
    // The vertex count alone can't prove a replacement: the fallback box has 4 vertices, and so
    // does a cleaned square. The 0.1 width tells them apart.
    if (c.fallback) {
        EXPECT_NEAR(Width(shape), 0.1f, 1e-5f);
    }
    Frames(5); // and it simulates
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The collinear and repeated cases lose one of five points and keep 4. Eight points is Box2D's
// default maximum, so the octagon passes and nine points fall back. The bow tie's hull would be a
// valid unit square and the hull of not_convex a valid quad 2 wide, so expecting the small box
// there pins that the outline as given is judged, not its hull.
INSTANTIATE_TEST_SUITE_P(
    Physics, PolygonShapes,
    ::testing::Values(
        ShapeCase{"triangle", {{0, 0}, {1, 0}, {0, 1}}, 3, false},
        ShapeCase{"clockwise", {{0, 0}, {0, 1}, {1, 0}}, 3, false},
        ShapeCase{"collinear_midpoint", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}}, 4, false},
        ShapeCase{"repeated_point", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, 4, false},
        ShapeCase{"octagon", {{1, 0}, {2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {0, 1}}, 8, false},
        ShapeCase{"two_points", {{0, 0}, {1, 0}}, 4, true},
        ShapeCase{"nine_points",
                  {{2, 0},
                   {3, 0.5f},
                   {3.5f, 1.5f},
                   {3.5f, 2.5f},
                   {3, 3.5f},
                   {2, 4},
                   {0.5f, 3},
                   {0, 1.5f},
                   {0.5f, 0.5f}},
                  4,
                  true},
        ShapeCase{"not_convex", {{0, 0}, {2, 0}, {1, 0.5f}, {2, 2}, {0, 2}}, 4, true},
        ShapeCase{"all_on_a_line", {{0, 0}, {1, 1}, {2, 2}}, 4, true},
        ShapeCase{"one_spot", {{1, 1}, {1, 1}, {1, 1}}, 4, true},
        ShapeCase{"bow_tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 4, true},
        ShapeCase{"not_a_number", {{0, 0}, {kNaN, 0}, {0, 1}}, 4, true},
        ShapeCase{"needle", {{0, 0}, {1, 0}, {0, 0.00001f}}, 4, true}),
    [](const ::testing::TestParamInfo<ShapeCase>& shape) { return std::string(shape.param.name); });

class Shapes : public PhysicsTest {};

TEST_F(Shapes, ScaleAtCreationAndPlaceOnTheParentsBodyShapeTheFixtures) {
    auto& wall = GameObject::Create("wall");
    // Scale and position are set before the collider is added, so the fixture has to pick them up
    // at creation.
    wall.GetTransform().SetLocalScale({2, 3, 1});
    wall.GetTransform().SetPosition({5, 0, 0});
    auto& wallCollider = wall.AddComponent<BoxCollider2D>(Vector2{1, 1}, Vector2{0.5f, 0});
    b2AABB box = wallCollider.Fixtures()[0]->GetAABB(0);
    // Box2D pads a polygon's bounds by its radius on both sides, hence twice the radius on top of
    // the scaled size.
    EXPECT_NEAR(box.upperBound.x - box.lowerBound.x, 2 + 2 * b2_polygonRadius, 1e-4f);
    EXPECT_NEAR(box.upperBound.y - box.lowerBound.y, 3 + 2 * b2_polygonRadius, 1e-4f);
    // Position 5 plus offset 0.5 times scale 2 gives 6; an unscaled offset would give 5.5.
    EXPECT_NEAR((box.upperBound.x + box.lowerBound.x) / 2, 6.0f, 1e-4f); // offset scaled too
    EXPECT_EQ(wallCollider.AttachedRigidbody(), nullptr);
    EXPECT_EQ(wallCollider.Fixtures()[0]->GetBody()->GetType(), b2_staticBody);

    auto& piece = GameObject::Create("piece");
    // With this turn the arm's world position is about (0, 2), so a centroid built from world
    // coordinates would fail the checks below.
    piece.GetTransform().SetRotation(90);
    auto& body = piece.AddComponent<Rigidbody2D>();
    auto& arm = GameObject::Create("arm", &piece.GetTransform());
    arm.GetTransform().SetLocalPosition({2, 0, 0});
    auto& armCollider = arm.AddComponent<BoxCollider2D>(Vector2{1, 0.5f});
    EXPECT_EQ(armCollider.AttachedRigidbody(), &body);
    EXPECT_EQ(armCollider.Fixtures()[0]->GetBody(), body.Body());
    // In the body's frame the arm sits at (2, 0), whatever the piece's rotation.
    const b2PolygonShape& shape = ShapeOf(armCollider);
    EXPECT_NEAR(shape.m_centroid.x, 2.0f, 1e-5f);
    EXPECT_NEAR(shape.m_centroid.y, 0.0f, 1e-5f);
    EXPECT_NEAR(Width(shape), 1.0f, 1e-5f);

    armCollider.SetSize({3, 0.5f}); // shape changes rebuild the fixture in place
    // Still one fixture: the new shape replaces the old one instead of joining it.
    ASSERT_EQ(armCollider.Fixtures().size(), 1u);
    EXPECT_NEAR(Width(ShapeOf(armCollider)), 3.0f, 1e-5f);
}

} // namespace
