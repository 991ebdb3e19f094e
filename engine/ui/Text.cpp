/*
 * Draws a text as one quad holding a picture of the whole block. Draw converts the canvas units to
 * a pixel style, renders a new picture only when the text, the style or the renderer's generation
 * differs from the last one, then aligns the block in the rectangle. Colour is part of the
 * picture, while alpha and the state tint are applied to the quad.
 */
#include "engine/ui/Text.h"

#include "engine/render/QuadBatch.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
std::uint8_t Channel(float v) {
    return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f);
}
int Pixels(float units, float scale) {
    return static_cast<int>(std::lround(units * scale));
}
} // namespace

Text::Text() {
    m_raycastTarget = false;
}

Text::Text(std::string text) : Text() {
    m_text = std::move(text);
}

TextStyle Text::StyleAt(float scale, float rectWidth) const {
    TextStyle s;
    // At least one pixel, however small the scale; size 32 at scale 1.5 gives 48.
    s.pixelSize = std::max(1, Pixels(m_fontSize, scale));
    s.bold = m_bold;
    s.color = {m_color.r, m_color.g, m_color.b, 1}; // alpha is applied when drawing
    if (m_outline > 0) {
        s.outline = std::max(1, Pixels(m_outline, scale));
        s.outlineColor = m_outlineColor;
    }
    if (m_shadowOffset.x != 0 || m_shadowOffset.y != 0) {
        s.shadowX = Pixels(m_shadowOffset.x, scale);
        // The sign flips because the offset is y up while the style counts downwards: {2, -2} at
        // scale 2 becomes 4 and 4.
        s.shadowY = -Pixels(m_shadowOffset.y, scale);
        s.shadowColor = m_shadowColor;
    }
    s.hint = GetLanguageHint();
    s.align = m_hAlign;
    // 0 is passed when wrapping is off or the rectangle has no width.
    s.wrapWidth = m_wrap && rectWidth > 0 ? std::max(1, Pixels(rectWidth, scale)) : 0;
    s.balanced = m_balanced;
    s.lineSpacing = m_lineSpacing;
    return s;
}

void Text::Draw(QuadBatch& batch, const Affine2& toScreen, const Rect& rect, float groupAlpha, float scale,
                int screenW, int screenH) {
    if (m_text.empty()) return;
    float alpha = m_color.a * m_stateTint.a * groupAlpha;
    if (alpha <= 0) return;
    TextStyle style = StyleAt(scale, rect.width);
    if (m_drawnGeneration != Renderer::Generation() || style != m_drawnStyle || m_text != m_drawnText) {
        // Remembered even when it fails (no fonts): one attempt per change, not one per frame.
        m_drawnGeneration = Renderer::Generation();
        m_drawnStyle = style;
        m_drawnText = m_text;
        TextRaster::Picture picture = TextRaster::Render(m_text, style);
        m_texture = Texture::FromSurface(picture.surface.get());
        m_pad = picture.pad;
        m_width = picture.width;
        m_height = picture.height;
        // Back to canvas units, so the size does not depend on the screen's resolution.
        m_renderedSize = {m_width / scale, m_height / scale};
    }
    if (!m_texture || !m_texture->Alive()) return;

    float w = m_width / scale, h = m_height / scale, pad = m_pad / scale;
    float x = m_hAlign == HorizontalAlign::Left     ? rect.x
              : m_hAlign == HorizontalAlign::Center ? rect.x + (rect.width - w) * 0.5f
                                                    : rect.XMax() - w;
    float y = m_vAlign == VerticalAlign::Top      ? rect.YMax() - h
              : m_vAlign == VerticalAlign::Middle ? rect.y + (rect.height - h) * 0.5f
                                                  : rect.y;
    // The padding lies outside the measured block, so it widens the quad on each side without
    // shifting the alignment.
    auto corners = QuadBatch::Map(toScreen, x - pad, y - pad, x + w + pad, y + h + pad);
    if (toScreen.b == 0 && toScreen.c == 0) {
        // Upright text lands on whole pixels, so the glyphs stay as sharp as they were rendered.
        float dx = std::round(corners[3].x) - corners[3].x, dy = std::round(corners[3].y) - corners[3].y;
        for (auto& p : corners)
            p.x += dx, p.y += dy;
    }
    if (!QuadBatch::Touches(corners, static_cast<float>(screenW), static_cast<float>(screenH))) return;
    // Only the tint is passed as colour; the text's own is already in the picture and would be
    // multiplied in twice.
    batch.Add(m_texture.get(), corners, {},
              {Channel(m_stateTint.r), Channel(m_stateTint.g), Channel(m_stateTint.b), Channel(alpha)});
}

} // namespace engine
