#pragma once
// A collider made of one or more convex polygons (3 to 8 vertices each, counter-clockwise, in the
// object's local units). A polygon Box2D cannot take is logged and replaced by a small box.
#include "engine/physics/Collider2D.h"

#include <vector>

namespace engine {

class PolygonCollider2D : public Collider2D {
public:
    using Polygon = std::vector<Vector2>;

    // A 1 x 1 square around the object's origin unless polygons are given.
    PolygonCollider2D();
    explicit PolygonCollider2D(std::vector<Polygon> polygons);

    const std::vector<Polygon>& Polygons() const { return m_polygons; }
    void SetPolygons(std::vector<Polygon> polygons);
    void SetPolygon(Polygon polygon) { SetPolygons({std::move(polygon)}); }

protected:
    void BuildPolygons(std::vector<Polygon>& out) const override { out = m_polygons; }

private:
    std::vector<Polygon> m_polygons;
};

} // namespace engine
