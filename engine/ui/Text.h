#pragma once
// UTF-8 text drawn inside its RectTransform. Sizes are canvas units (the font size is the em size
// on the reference screen); the picture is rendered at the real pixel size (font size x canvas
// scale) so it stays crisp, and kept until the text, its style or the scale changes (alpha
// changes cost nothing). Long lines wrap at the rectangle's width; nothing is cut off vertically.
// Unlike images, texts are not raycast targets unless asked (a label never swallows a tap).
#include "engine/math/Vector.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextRaster.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Texture;

class Text : public Graphic {
public:
    Text();
    explicit Text(std::string text);

    const std::string& GetText() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float canvasUnits) { m_fontSize = canvasUnits; }
    bool Bold() const { return m_bold; }
    void SetBold(bool bold) { m_bold = bold; }
    HorizontalAlign GetHorizontalAlign() const { return m_hAlign; }
    VerticalAlign GetVerticalAlign() const { return m_vAlign; }
    void SetAlignment(HorizontalAlign h, VerticalAlign v) { m_hAlign = h, m_vAlign = v; }
    // An outline `width` canvas units wide around every glyph; width 0 removes it.
    void SetOutline(Color color, float width) { m_outlineColor = color, m_outline = width; }
    // A copy of the text in `color` offset by `offset` canvas units (y up: {2, -2} is down-right);
    // a zero offset removes it.
    void SetShadow(Color color, Vector2 offset) { m_shadowColor = color, m_shadowOffset = offset; }
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool wrap) { m_wrap = wrap; }
    // Wrapped lines of even length rather than full lines and a short last one (headings).
    void SetBalanced(bool balanced) { m_balanced = balanced; }
    void SetLineSpacing(float factor) { m_lineSpacing = factor; }

    // Which CJK glyph forms to prefer; unset, the default hint applies.
    void SetLanguageHint(LanguageHint hint) { m_hint = hint; }
    void SetLanguageHint(std::string_view code) { m_hint = FontLibrary::HintFromCode(code); }
    LanguageHint GetLanguageHint() const { return m_hint.value_or(s_defaultHint); }
    // The hint of every text without one of its own (the game sets it from its language).
    static void SetDefaultLanguageHint(LanguageHint hint) { s_defaultHint = hint; }
    static LanguageHint DefaultLanguageHint() { return s_defaultHint; }

    // The text block as last drawn, in canvas units (zero before the first draw or when nothing
    // draws).
    Vector2 RenderedSize() const { return m_renderedSize; }

    void Draw(QuadBatch& batch, const Affine2& toScreen, const Rect& rect, float groupAlpha, float scale,
              int screenW, int screenH) override;

private:
    TextStyle StyleAt(float scale, float rectWidth) const;

    std::string m_text;
    float m_fontSize = 32;
    bool m_bold = false;
    HorizontalAlign m_hAlign = HorizontalAlign::Center;
    VerticalAlign m_vAlign = VerticalAlign::Middle;
    float m_outline = 0;
    Color m_outlineColor = Color::Black();
    Vector2 m_shadowOffset{};
    Color m_shadowColor{0, 0, 0, 0.5f};
    bool m_wrap = true;
    bool m_balanced = false;
    float m_lineSpacing = 1;
    std::optional<LanguageHint> m_hint;
    static inline LanguageHint s_defaultHint = LanguageHint::None;

    // The picture of the last draw and what it was made from.
    std::shared_ptr<Texture> m_texture;
    std::string m_drawnText;
    TextStyle m_drawnStyle;
    std::uint64_t m_drawnGeneration = 0;
    int m_pad = 0, m_width = 0, m_height = 0;
    Vector2 m_renderedSize{};
};

} // namespace engine
