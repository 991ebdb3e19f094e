/*
 * Holds the polygon list that the base class builds its fixtures from.
 */
#include "engine/physics/PolygonCollider2D.h"

#include <utility>

namespace engine {

PolygonCollider2D::PolygonCollider2D()
    : m_polygons{{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}} {}

PolygonCollider2D::PolygonCollider2D(std::vector<Polygon> polygons) : m_polygons(std::move(polygons)) {}

void PolygonCollider2D::SetPolygons(std::vector<Polygon> polygons) {
    m_polygons = std::move(polygons);
    // Comes after the assignment because BuildPolygons hands out m_polygons.
    Rebuild();
}

} // namespace engine
