/*
 * Gives Collider2D the four corners around the origin: size 2 by 1 spans -1 to 1 and -0.5 to 0.5.
 */
#include "engine/physics/BoxCollider2D.h"

namespace engine {

BoxCollider2D::BoxCollider2D(Vector2 size, Vector2 offset) : m_size(size) {
    SetOffset(offset);
}

void BoxCollider2D::SetSize(Vector2 size) {
    m_size = size;
    Rebuild();
}

void BoxCollider2D::BuildPolygons(std::vector<std::vector<Vector2>>& out) const {
    float hx = m_size.x * 0.5f, hy = m_size.y * 0.5f;
    out = {{{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}}};
}

} // namespace engine
