#pragma once
// Turns UTF-8 text into a picture: picks a font per character (FontLibrary), breaks lines at
// '\n' and, with a wrap width, between words (and between CJK characters), renders each run of
// one face with SDL_ttf and composes shadow, outline and text layers. Pixels throughout.
#include "engine/math/Color.h"
#include "engine/render/SurfacePtr.h"
#include "engine/ui/FontLibrary.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextStyle {
    int pixelSize = 32;
    bool bold = false;
    Color color = Color::White();
    int outline = 0; // pixels; 0 = none
    Color outlineColor = Color::Black();
    int shadowX = 0, shadowY = 0; // pixels, y down; both 0 = none
    Color shadowColor{0, 0, 0, 0.5f};
    LanguageHint hint = LanguageHint::None;
    HorizontalAlign align = HorizontalAlign::Center; // of the lines within the block
    int wrapWidth = 0;                               // pixels; 0 = one line per '\n'
    bool balanced = false;                           // wrapped lines of even length (BalancedLines)
    float lineSpacing = 1;
    bool operator==(const TextStyle&) const = default;
};

class TextRaster {
public:
    struct Run {
        FontFace face;
        std::size_t begin, end; // codepoint indices
    };
    struct Picture {
        SurfacePtr surface;        // ARGB8888 with straight alpha; null for empty text
        int pad = 0;               // transparent margin around the text (outline, shadow)
        int width = 0, height = 0; // the text block without the margin
    };

    // A line as the codepoint range [first, second) of the text.
    using Line = std::pair<std::size_t, std::size_t>;
    // Breaks at '\n' and, with wrapWidth > 0 (pixels), where the next character would pass it:
    // after a space, or between CJK characters, but never before closing punctuation (、。！),
    // after an opening bracket or inside a katakana word; a word longer than the width breaks
    // where it must. `advance` holds each character's width.
    static std::vector<Line> BreakLines(std::u32string_view text, const std::vector<int>& advance, int wrapWidth);
    // The lines of BreakLines, as many, at the narrowest width that still gives that many, so
    // they come out of even length instead of a full line and a last word (or character) alone.
    // For headings.
    static std::vector<Line> BalancedLines(std::u32string_view text, const std::vector<int>& advance,
                                           int wrapWidth);
    // The face of every character, merged into runs (what Render draws with).
    static std::vector<Run> Runs(std::u32string_view text, LanguageHint hint, bool bold);
    static Picture Render(std::string_view utf8, const TextStyle& style);
};

} // namespace engine
