#pragma once
// The fonts texts are drawn with, found through fontconfig and opened on first use (never at
// start-up): Latin from DejaVu Sans (Bold for titles), Korean, Japanese and Chinese from the
// Noto Sans CJK collection. Each character takes the first face of its order that has a glyph for
// it, so mixed text never shows empty boxes. Main thread only.
#include "engine/platform/SystemLanguage.h"

#include <string_view>

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class FontFace { Latin, Japanese, Korean, ChineseSimplified, ChineseTraditional };
inline constexpr int kFontFaceCount = 5;

// Which CJK glyph forms a text prefers (the shapes of shared Han characters differ).
enum class LanguageHint { None, Korean, Japanese, ChineseSimplified, ChineseTraditional };

class FontLibrary {
public:
    // "ko", "ja", "zh-Hans" (or zh-CN, zh), "zh-Hant" (or zh-TW, zh-HK); anything else is None.
    static LanguageHint HintFromCode(std::string_view code);
    // The glyph forms of a language: Korean, Japanese, simplified Chinese (also plain Chinese)
    // and traditional Chinese; None for every other.
    static LanguageHint HintFor(SystemLanguage language);

    // The face at `pixelSize` pixels per em (outline > 0: the glyph outlines that many pixels
    // wide), cached; null when the face is not installed (logged once).
    static TTF_Font* Get(FontFace face, bool bold, int pixelSize, int outline = 0);
    static bool Provides(FontFace face, bool bold, char32_t codepoint);
    // The face a character is drawn with: the hint's face first for every character, else
    // Latin first and then the CJK face the script suggests.
    static FontFace Choose(char32_t codepoint, LanguageHint hint, bool bold);
    // Font files opened so far (tests check that nothing is opened when nothing draws).
    static int OpenCount();
};

} // namespace engine
