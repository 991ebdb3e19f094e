#pragma once
// Draws a sprite at its object's world transform. Lower sorting orders are drawn first; equal
// orders keep creation order. Overlay renderers are drawn after the UI (the scene fade).
// Without a sprite but with a draw size, it draws a plain rectangle of its colour (centred).
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Sprite.h"

#include <cstdint>
#include <vector>

namespace engine {

class SpriteRenderer : public Component {
public:
    SpriteRenderer();
    const SpritePtr& GetSprite() const { return m_sprite; }
    void SetSprite(SpritePtr sprite) { m_sprite = std::move(sprite); }
    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    bool FlipX() const { return m_flipX; }
    void SetFlipX(bool flip) { m_flipX = flip; }
    bool Overlay() const { return m_overlay; }
    void SetOverlay(bool overlay) { m_overlay = overlay; }
    // Draw size override in world units (0 = the sprite's own size); the fade uses a huge quad.
    Vector2 DrawSize() const { return m_drawSize; }
    void SetDrawSize(Vector2 size) { m_drawSize = size; }

    // The current App's renderers enabled on active objects, in the order they were enabled (the
    // Renderer sorts); none without an App.
    static const std::vector<SpriteRenderer*>& EnabledRenderers();
    // Increases with every renderer made in this App: equal sorting orders draw in this order.
    std::uint64_t CreationOrder() const { return m_creationOrder; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    SpritePtr m_sprite;
    Color m_color = Color::White();
    int m_sortingOrder = 0;
    bool m_flipX = false;
    bool m_overlay = false;
    Vector2 m_drawSize{0, 0};
    RenderRegistry& m_registry; // the App's, which outlives its components
    std::uint64_t m_creationOrder = ++m_registry.spritesMade;
};

} // namespace engine
