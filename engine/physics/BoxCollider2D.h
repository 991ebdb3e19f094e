#pragma once
// An axis-aligned box in the object's local units, centred on the object's origin plus Offset.
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
public:
    explicit BoxCollider2D(Vector2 size = {1.0f, 1.0f}, Vector2 offset = {});

    Vector2 Size() const { return m_size; } // full width and height, local units
    void SetSize(Vector2 size);

protected:
    void BuildPolygons(std::vector<std::vector<Vector2>>& out) const override;

private:
    Vector2 m_size;
};

} // namespace engine
