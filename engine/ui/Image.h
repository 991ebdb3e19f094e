#pragma once
// Draws a sprite stretched over its RectTransform, tinted by its colour; without a sprite it
// draws a plain rectangle of its colour (dim backgrounds, touch blockers with alpha 0).
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

#include <string_view>

namespace engine {

class Image : public Graphic {
public:
    Image() = default;
    explicit Image(SpritePtr sprite) : m_sprite(std::move(sprite)) {}

    const SpritePtr& GetSprite() const { return m_sprite; }
    void SetSprite(SpritePtr sprite) { m_sprite = std::move(sprite); }
    // Sets the sprite from SpriteLibrary by name.
    void SetSprite(std::string_view name);
    // Sizes the rectangle to the sprite at the reference scale: texture pixels x 100 / ppu canvas
    // units (our 2x art shows at half its pixel size). Collapses the anchors to anchorMin.
    void SetNativeSize();
    // Keeps the sprite's aspect inside the rectangle (centred) instead of stretching it.
    bool PreserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool p) { m_preserveAspect = p; }
    // Horizontal fill from the left, 0..1 (progress bars).
    float FillAmount() const { return m_fill; }
    void SetFillAmount(float f) { m_fill = Clamp01(f); }

    void Draw(QuadBatch& batch, const Affine2& toScreen, const Rect& rect, float groupAlpha, float scale,
              int screenW, int screenH) override;

private:
    SpritePtr m_sprite;
    bool m_preserveAspect = false;
    float m_fill = 1;
};

} // namespace engine
