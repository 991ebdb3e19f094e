/*
 * Turns a sprite, or a plain colour, into one textured quad for the batch. Draw works out the
 * texture coordinates, fits the aspect, applies the fill, and only then maps the rectangle to the
 * screen and drops it if it lies outside.
 */
#include "engine/ui/Image.h"

#include "engine/render/QuadBatch.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
// Clamps, then rounds to the nearest step: 0.5 becomes 128.
std::uint8_t Channel(float v) {
    return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f);
}
} // namespace

void Image::SetSprite(std::string_view name) {
    m_sprite = SpriteLibrary::Get(name);
}

void Image::SetNativeSize() {
    if (!m_sprite) return;
    RectTransform& rt = GetRectTransform();
    // The size delta is added to the anchors' span, so the span must be zero for the delta to be
    // the whole size.
    rt.SetAnchorMax(rt.AnchorMin());
    float unitsPerPixel = 100.0f / m_sprite->pixelsPerUnit;
    rt.SetSizeDelta({m_sprite->width * unitsPerPixel, m_sprite->height * unitsPerPixel});
}

void Image::Draw(QuadBatch& batch, const Affine2& toScreen, const Rect& rect, float groupAlpha,
                 float /*scale*/, int screenW, int screenH) {
    Color c = DrawColor(groupAlpha);
    if (c.a <= 0 || m_fill <= 0) return;
    const Texture* texture = nullptr;
    UvRect uv;
    Rect r = rect;
    if (m_sprite) {
        texture = m_sprite->texture.get();
        if (!texture || !texture->Alive()) return;
        float tw = static_cast<float>(m_sprite->texture->Width()),
              th = static_cast<float>(m_sprite->texture->Height());
        uv = {m_sprite->x / tw, m_sprite->y / th, (m_sprite->x + m_sprite->width) / tw,
              (m_sprite->y + m_sprite->height) / th};
        if (m_preserveAspect && m_sprite->width > 0 && m_sprite->height > 0 && r.width > 0 && r.height > 0) {
            float aspect = static_cast<float>(m_sprite->width) / static_cast<float>(m_sprite->height);
            // A 200 x 100 sprite in a 100 x 100 rectangle has aspect 2 against 1, so it keeps the
            // width, gets height 50 and moves up by 25.
            if (r.width / r.height > aspect) {
                float w = r.height * aspect;
                r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
            } else {
                float h = r.width / aspect;
                r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
            }
        }
    }
    // Rectangle and texture range shrink together, so the sprite is cut off at the right, not
    // squeezed. Coming after the aspect fit, the fill is a share of the fitted width.
    if (m_fill < 1) {
        r.width *= m_fill;
        uv.u1 = uv.u0 + (uv.u1 - uv.u0) * m_fill;
    }
    auto corners = QuadBatch::Map(toScreen, r.x, r.y, r.XMax(), r.YMax());
    if (!QuadBatch::Touches(corners, static_cast<float>(screenW), static_cast<float>(screenH))) return;
    batch.Add(texture, corners, uv, {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)});
}

} // namespace engine
