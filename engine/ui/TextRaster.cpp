/*
 * Decodes UTF-8, gives each character a font face, cuts the text into lines and paints them onto
 * one SDL surface. Render drives it all: Runs picks the faces, BreakLines or BalancedLines returns
 * index ranges, and each stretch of one face within a line becomes a Piece holding its own
 * surfaces. The pieces are aligned once the widest line is known, then blended by Over as shadow,
 * outline and text. Faces, advances and line ranges all share the codepoint indices of the decoded
 * text, so they must come from the same string.
 */
#include "engine/ui/TextRaster.h"

#include "engine/core/Utf8.h"
#include "engine/math/Vector.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

// A newline does not count, since BreakLines has already split the text there. Characters that
// pass may overhang the wrap width, and Render trims them from the end of a line.
bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Characters after which (and before which) a line may break without a space.
bool BreaksFreely(char32_t c) {
    // Hangul syllables are in none of these ranges, so Korean text wraps at its spaces, as Latin
    // text does.
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x31F0 && c <= 0x31FF);
}

// Closing punctuation never starts a line and opening brackets never end one (a comma or a full
// stop moves to the end of the line before it, as Japanese and Chinese typesetting wants).
bool NoLineStart(char32_t c) {
    static constexpr std::u32string_view kClosing =
        U"、。，．！？：；）」』】〕〉》〙〗｝］・ーゝゞヽヾぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ!),.:;?]}";
    return kClosing.find(c) != std::u32string_view::npos;
}
bool NoLineEnd(char32_t c) {
    static constexpr std::u32string_view kOpening = U"（「『【〔〈《〘〖｛［([{";
    return kOpening.find(c) != std::u32string_view::npos;
}

// A katakana word (a loanword such as ゲーム) is one word: a line breaks before or after it, not
// inside it, unless it is longer than the line.
bool IsKatakana(char32_t c) {
    // The middle dot 0x30FB is left out on purpose of the range: it joins two words, so a line may
    // break after it, while NoLineStart still keeps it from starting one.
    return (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC || (c >= 0x31F0 && c <= 0x31FF);
}
bool MayBreakBetween(char32_t before, char32_t after) {
    return !NoLineStart(after) && !NoLineEnd(before) && !(IsKatakana(before) && IsKatakana(after));
}

// Spaces, digits and ASCII punctuation stay in the face of the run they follow, so a sentence
// keeps one font for its spacing.
bool Sticky(char32_t c) {
    // Setting bit 0x20 folds capitals onto small letters, so one range test covers both: 'A'
    // (0x41) becomes 0x61. A newline passes as sticky too.
    return c < 0x80 && !((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

// Straight-alpha "over": draws the coverage of `src` in `tint` onto `dst` at x, y.
void Over(SDL_Surface* dst, SDL_Surface* src, int x, int y, Color tint) {
    for (int sy = 0; sy < src->h; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= dst->h) continue;
        // The pitch counts bytes and may exceed the width times four, so the row is found by bytes
        // before the cast. Both surfaces must be ARGB8888.
        auto* srow = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) +
                                                            sy * src->pitch);
        auto* drow =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) + dy * dst->pitch);
        for (int sx = 0; sx < src->w; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= dst->w) continue;
            // Only the alpha of the source pixel is read; its colour comes from the tint. Skipping
            // zero coverage also keeps `oa` above zero for the division in `mix`.
            float sa = static_cast<float>(srow[sx] >> 24) / 255.0f * tint.a;
            if (sa <= 0) continue;
            std::uint32_t d = drow[dx];
            float da = static_cast<float>(d >> 24) / 255.0f;
            float oa = sa + da * (1 - sa);
            auto mix = [&](float s, int shift) {
                float dc = static_cast<float>((d >> shift) & 0xff) / 255.0f;
                // Colours are weighted by their alpha and divided by the result's, as the canvas
                // is not premultiplied. White at alpha 0.5 over black at 0.5 gives oa = 0.75 and v
                // = 0.5 / 0.75, about 0.67.
                float v = (s * sa + dc * da * (1 - sa)) / oa;
                return static_cast<std::uint32_t>(Clamp01(v) * 255.0f + 0.5f) << shift;
            };
            drow[dx] = (static_cast<std::uint32_t>(oa * 255.0f + 0.5f) << 24) | mix(tint.r, 16) |
                       mix(tint.g, 8) | mix(tint.b, 0);
        }
    }
}

// One stretch of a line in a single face. x and y place the text surface inside the block, before
// the margin is added; `outline` may be null, and `line` indexes lineWidths.
struct Piece {
    SurfacePtr text;
    SurfacePtr outline;
    int x = 0, y = 0;
    std::size_t line = 0;
};

// White is enough because Over tints by coverage. The conversion guarantees the 32-bit layout Over
// reads; the first surface is freed even if converting fails, and the caller then gets null.
SurfacePtr RenderWhite(TTF_Font* font, const std::string& utf8) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = converted;
    }
    return SurfacePtr(s);
}

} // namespace

std::vector<TextRaster::Run> TextRaster::Runs(std::u32string_view text, LanguageHint hint, bool bold) {
    std::vector<Run> runs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        FontFace face;
        // A sticky character stays only if the current face has it; otherwise it goes through
        // Choose like the rest. With no run yet there is nothing to follow, so a leading digit is
        // chosen afresh.
        if (!runs.empty() && (c == '\n' || (Sticky(c) && FontLibrary::Provides(runs.back().face, bold, c))))
            face = runs.back().face;
        else
            face = FontLibrary::Choose(c, hint, bold);
        if (!runs.empty() && runs.back().face == face)
            runs.back().end = i + 1;
        else
            runs.push_back({face, i, i + 1});
    }
    return runs;
}

// Fills lines greedily: `start` opens the current line, `x` is its width so far and `cut` the
// latest place it may break. `advance` needs an entry for every character.
std::vector<TextRaster::Line> TextRaster::BreakLines(std::u32string_view text, const std::vector<int>& advance,
                                                   int wrapWidth) {
    std::vector<Line> lines;
    // The bound includes text.size(), so a final newline yields an empty last line: "a\n" gives
    // [0,1) and [2,2). Empty text gives one empty line, so the result is never empty.
    for (std::size_t b = 0; b <= text.size();) {
        std::size_t e = text.find(U'\n', b);
        if (e == std::u32string::npos) e = text.size();
        std::size_t start = b, cut = std::u32string::npos;
        int x = 0;
        for (std::size_t i = b; wrapWidth > 0 && i < e; ++i) {
            char32_t c = text[i];
            // Catches a break before a CJK character that follows a Latin one; the check at the
            // end of the loop sets no cut after a Latin letter.
            if (BreaksFreely(c) && i > start && MayBreakBetween(text[i - 1], c)) cut = i;
            // Spaces never force a break. Requiring i > start leaves at least one character on
            // each line, so one wider than the limit cannot stall the loop.
            if (!IsSpace(c) && x + advance[i] > wrapWidth && i > start) {
                // With advances of 10 and a width of 45, "ab cdef" overflows at 'd' (40 + 10). The
                // cut is 3, so the line is [0,3) and the next starts at 'c' with x = 10 before 'd'
                // is added.
                std::size_t at = (cut != std::u32string::npos && cut > start) ? cut : i;
                lines.emplace_back(start, at);
                start = at;
                while (start < i && IsSpace(text[start]))
                    ++start;
                x = 0;
                for (std::size_t k = start; k < i; ++k)
                    x += advance[k];
                // The cut just used was the latest one, so no break point is left between the new
                // start and i.
                cut = std::u32string::npos;
            }
            x += advance[i];
            if (IsSpace(c) || (BreaksFreely(c) && (i + 1 >= e ? !NoLineEnd(c) : MayBreakBetween(c, text[i + 1]))))
                cut = i + 1;
        }
        lines.emplace_back(start, e);
        b = e + 1;
    }
    return lines;
}

std::vector<TextRaster::Line> TextRaster::BalancedLines(std::u32string_view text, const std::vector<int>& advance,
                                                      int wrapWidth) {
    std::vector<Line> lines = BreakLines(text, advance, wrapWidth);
    if (wrapWidth <= 0 || lines.size() < 2) return lines;
    // The narrowest width that still takes no more lines.
    int low = 1, high = wrapWidth;
    // Binary search in which `high` is always a width known to give no more lines than the full
    // one. With advances of 10 and a width of 70, "aaa bbb cc" breaks before "cc"; the search ends
    // at 60, which gives "aaa" and "bbb cc".
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (BreakLines(text, advance, mid).size() <= lines.size())
            high = mid;
        else
            low = mid + 1;
    }
    return BreakLines(text, advance, high);
}

// The surface stays null not just for empty text but also for a size of zero or less, when no font
// loads, when no line has any width, or when the canvas cannot be made.
TextRaster::Picture TextRaster::Render(std::string_view utf8, const TextStyle& style) {
    Picture picture;
    std::u32string text = Utf8::Decode(utf8);
    if (text.empty() || style.pixelSize <= 0) return picture;

    std::vector<FontFace> faces(text.size());
    bool used[kFontFaceCount] = {};
    for (const Run& r : Runs(text, style.hint, style.bold)) {
        std::fill(faces.begin() + static_cast<std::ptrdiff_t>(r.begin),
                  faces.begin() + static_cast<std::ptrdiff_t>(r.end), r.face);
        used[static_cast<int>(r.face)] = true;
    }
    // The largest ascent of the faces in use sets a common baseline, and the largest height sets
    // the line step, so every line is spaced alike whichever faces it holds.
    int ascent = 0, fontHeight = 0;
    for (int f = 0; f < kFontFaceCount; ++f)
        if (used[f]) {
            TTF_Font* font = FontLibrary::Get(static_cast<FontFace>(f), style.bold, style.pixelSize);
            if (!font) continue;
            ascent = std::max(ascent, TTF_FontAscent(font));
            fontHeight = std::max(fontHeight, TTF_FontHeight(font));
        }
    if (fontHeight == 0) return picture; // no font at all
    int lineHeight = static_cast<int>(std::lround(fontHeight * style.lineSpacing));

    // Characters whose face has no font keep an advance of 0 and take no room when wrapping.
    std::vector<int> advance(text.size(), 0);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (TTF_Font* font = FontLibrary::Get(faces[i], style.bold, style.pixelSize))
            TTF_GlyphMetrics32(font, text[i], nullptr, nullptr, nullptr, nullptr, &advance[i]);

    const std::vector<Line> lines =
        style.balanced ? BalancedLines(text, advance, style.wrapWidth) : BreakLines(text, advance, style.wrapWidth);

    // Render every run of every line.
    std::vector<Piece> pieces;
    std::vector<int> lineWidths;
    int widest = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        auto [b, e] = lines[l];
        // Without this, trailing spaces would widen the line and push centred or right-aligned
        // text to the left.
        while (e > b && IsSpace(text[e - 1]))
            --e;
        int x = 0;
        for (std::size_t i = b; i < e;) {
            std::size_t j = i;
            while (j < e && faces[j] == faces[i])
                ++j;
            std::string run;
            for (std::size_t k = i; k < j; ++k)
                Utf8::Append(run, text[k]);
            TTF_Font* font = FontLibrary::Get(faces[i], style.bold, style.pixelSize);
            if (font) {
                Piece p;
                p.text = RenderWhite(font, run);
                if (style.outline > 0)
                    if (TTF_Font* of = FontLibrary::Get(faces[i], style.bold, style.pixelSize, style.outline))
                        p.outline = RenderWhite(of, run);
                p.x = x;
                p.line = l;
                // Lowers faces with a smaller ascent onto the common baseline: with ascents of 30
                // and 26, the second is drawn 4 pixels further down.
                p.y = static_cast<int>(l) * lineHeight + (ascent - TTF_FontAscent(font));
                // If rendering failed, the run is still measured, so the runs after it keep their
                // places.
                int w = 0;
                if (p.text)
                    w = p.text->w;
                else
                    TTF_SizeUTF8(font, run.c_str(), &w, nullptr);
                x += w;
                if (p.text) pieces.push_back(std::move(p));
            }
            i = j;
        }
        lineWidths.push_back(x);
        widest = std::max(widest, x);
    }
    if (widest == 0) return picture;
    // Lines are aligned inside the block once its width is known.
    for (Piece& p : pieces) {
        // With a widest line of 200 and this one 140, the slack is 60: centred text moves by 30,
        // right-aligned by 60.
        int slack = widest - lineWidths[p.line];
        p.x += style.align == HorizontalAlign::Left     ? 0
               : style.align == HorizontalAlign::Center ? slack / 2
                                                        : slack;
    }

    // The larger offset pads all four sides, so the block stays centred in the surface. An outline
    // of 2 with a shadow of (3, -4) gives a pad of 6.
    int shadow = std::max(std::abs(style.shadowX), std::abs(style.shadowY));
    int pad = style.outline + shadow;
    // The last line adds the font height, not the spaced step: three lines of height 40 at spacing
    // 1.5 take 2 * 60 + 40 = 160.
    int height = static_cast<int>(lines.size() - 1) * lineHeight + fontHeight;
    SDL_Surface* canvas =
        SDL_CreateRGBSurfaceWithFormat(0, widest + 2 * pad, height + 2 * pad, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return picture;
    SDL_FillRect(canvas, nullptr, 0);
    auto layer = [&](bool outline, int dx, int dy, Color tint) {
        for (const Piece& p : pieces) {
            // An outlined surface reaches style.outline pixels further left and up than the plain
            // one, so it is shifted back by `o` to line up. A piece without an outline surface
            // falls back to its text.
            SDL_Surface* src = outline && p.outline ? p.outline.get() : p.text.get();
            int o = outline && p.outline ? style.outline : 0;
            Over(canvas, src, pad + p.x - o + dx, pad + p.y - o + dy, tint);
        }
    };
    // Layers go back to front. The shadow is cast from the outlined shapes when there is an
    // outline, and the text goes last with alpha 1, whatever alpha style.color has.
    if (shadow > 0) layer(style.outline > 0, style.shadowX, style.shadowY, style.shadowColor);
    if (style.outline > 0) layer(true, 0, 0, style.outlineColor);
    layer(false, 0, 0, {style.color.r, style.color.g, style.color.b, 1});

    picture.surface.reset(canvas);
    picture.pad = pad;
    picture.width = widest;
    picture.height = height;
    return picture;
}

} // namespace engine
