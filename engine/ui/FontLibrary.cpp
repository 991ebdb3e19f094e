/*
 * Picks the face for a character and turns a face, weight, size and outline into an open SDL_ttf
 * font. Choose walks an order of faces and asks Provides, which opens a probe font through Get;
 * Get asks Lookup for the font file and caches what it opens. Lookup searches with fontconfig, or
 * under /fonts in the browser. They share one State without a lock. Failures are kept as well as
 * successes, so a face that was not found at first stays missing until the program ends.
 */
#include "engine/ui/FontLibrary.h"

#include "engine/core/Log.h"

#include <SDL_ttf.h>
#ifdef __EMSCRIPTEN__
#include <fstream>
#else
#include <fontconfig/fontconfig.h>
#endif

#include <array>
#include <cctype>
#include <map>
#include <string>
#include <strings.h>
#include <tuple>

namespace engine {
namespace {

// The outcome of one search. looked without found is a remembered failure. index selects the font
// inside a collection file, where several families can share one path.
struct FaceFile {
    bool looked = false;
    bool found = false;
    std::string path;
    int index = 0;
};

// Not copyable, because the destructor closes the fonts and a second copy would close them again.
struct State {
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // At exit: the fonts go back to SDL_ttf and the configuration to fontconfig.
    ~State() {
        // Fonts are closed before TTF_Quit, since they need the library still running. Null
        // entries are remembered failures.
        for (auto& [key, font] : fonts)
            if (font) TTF_CloseFont(font);
        if (ttfReady) TTF_Quit();
#ifndef __EMSCRIPTEN__
        if (fcReady) FcFini();
#endif
    }

    bool ttfReady = false;
    bool fcReady = false;
    bool ttfFailed = false;
    // Indexed by the FontFace value, then 0 for regular and 1 for bold. The name tables below use
    // the same index, so they must keep the enum's order.
    std::array<std::array<FaceFile, 2>, kFontFaceCount> files;
    // Keyed by face, bold, pixel size and outline. The outline belongs in the key because it is
    // set on the font object itself: sharing one object would change the plain text too.
    std::map<std::tuple<int, bool, int, int>, TTF_Font*> fonts;
    int opened = 0;
};

// Built on the first call and destroyed at exit, so nothing is set up before a font is asked for.
State& S() {
    static State state;
    return state;
}

#ifdef __EMSCRIPTEN__
// The browser has no fontconfig: each face is packed with the page under /fonts, cut down to the
// characters the game shows (see cmake/Web.cmake for the names).
constexpr std::array<const char*, kFontFaceCount> kPackedFiles{
    "DejaVuSans", "NotoSansCJKjp", "NotoSansCJKkr", "NotoSansCJKsc", "NotoSansCJKtc"};

// Being able to open the file is the test that it exists. Korean in bold looks for
// "/fonts/NotoSansCJKkr-Bold.ttf".
const FaceFile& Lookup(FontFace face, bool bold) {
    FaceFile& f = S().files[static_cast<int>(face)][bold ? 1 : 0];
    if (f.looked) return f;
    f.looked = true;
    f.path = std::string("/fonts/") + kPackedFiles[static_cast<int>(face)] + (bold ? "-Bold.ttf" : "-Regular.ttf");
    f.index = 0;
    f.found = static_cast<bool>(std::ifstream(f.path, std::ios::binary));
    if (!f.found) Log::Error("the page has no font " + f.path);
    return f;
}
#else
constexpr std::array<const char*, kFontFaceCount> kFamilies{
    "DejaVu Sans", "Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK SC", "Noto Sans CJK TC"};
// Used for the second query only, when the family itself is not installed.
constexpr std::array<const char*, kFontFaceCount> kLanguages{"en", "ja", "ko", "zh-cn", "zh-tw"};

// Asks fontconfig for `query`; with `family` set, only a font of that family counts.
bool Match(const std::string& query, const char* family, FaceFile& out) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(query.c_str()));
    if (!pattern) return false;
    // fontconfig expects both substitutions before a match; they fill in the user's rules and the
    // defaults the query leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    // FcFontMatch returns the nearest font even when the family is missing, so the name has to be
    // compared. Without this the language query would never get its turn.
    bool ok = !family;
    FcChar8* name = nullptr;
    // A font can carry several family names, so they are tried in turn, ignoring case.
    for (int i = 0; family && !ok && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        ok = strcasecmp(reinterpret_cast<const char*>(name), family) == 0;
    FcChar8* file = nullptr;
    int index = 0;
    if (ok && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // Copied into a string here, because `file` points into `match`, which is destroyed below.
        out.path = reinterpret_cast<const char*>(file);
        out.index = index;
        out.found = true;
    }
    FcPatternDestroy(match);
    return out.found;
}

const FaceFile& Lookup(FontFace face, bool bold) {
    FaceFile& f = S().files[static_cast<int>(face)][bold ? 1 : 0];
    if (f.looked) return f;
    // Set before the search, so a failure is not searched for and logged again for this face and
    // weight.
    f.looked = true;
    State& s = S();
    if (!s.fcReady && !FcInit()) {
        Log::Error("fontconfig cannot start: texts are not drawn");
        return f;
    }
    s.fcReady = true;
    const char* family = kFamilies[static_cast<int>(face)];
    std::string style = bold ? ":bold" : "";
    // Korean in bold asks for "Noto Sans CJK KR:bold", then for "sans-serif:lang=ko:bold", where
    // whichever font comes back is taken.
    if (!Match(family + style, family, f) &&
        !Match(std::string("sans-serif:lang=") + kLanguages[static_cast<int>(face)] + style, nullptr, f))
        Log::Error(std::string("no font for ") + family + " is installed");
    return f;
}
#endif

bool IsHangul(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7FF);
}

FontFace FaceFor(LanguageHint hint) {
    switch (hint) {
    case LanguageHint::Korean:
        return FontFace::Korean;
    case LanguageHint::Japanese:
        return FontFace::Japanese;
    case LanguageHint::ChineseSimplified:
        return FontFace::ChineseSimplified;
    case LanguageHint::ChineseTraditional:
        return FontFace::ChineseTraditional;
    case LanguageHint::None:
        break;
    }
    return FontFace::Latin;
}

} // namespace

// Compares in lower case with '_' read as '-', so "zh_TW" becomes "zh-tw" and gives traditional
// Chinese. The hyphen in "ko-" keeps longer codes that merely begin with "ko" from counting as
// Korean.
LanguageHint FontLibrary::HintFromCode(std::string_view code) {
    std::string c;
    for (char ch : code)
        c.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch == '_' ? '-' : ch))));
    if (c == "ko" || c.starts_with("ko-")) return LanguageHint::Korean;
    if (c == "ja" || c.starts_with("ja-")) return LanguageHint::Japanese;
    if (c == "zh-hant" || c == "zh-tw" || c == "zh-hk" || c == "zh-mo")
        return LanguageHint::ChineseTraditional;
    if (c == "zh" || c == "zh-hans" || c == "zh-cn" || c == "zh-sg") return LanguageHint::ChineseSimplified;
    return LanguageHint::None;
}

LanguageHint FontLibrary::HintFor(SystemLanguage language) {
    switch (language) {
    case SystemLanguage::Korean: return LanguageHint::Korean;
    case SystemLanguage::Japanese: return LanguageHint::Japanese;
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified: return LanguageHint::ChineseSimplified;
    case SystemLanguage::ChineseTraditional: return LanguageHint::ChineseTraditional;
    default: return LanguageHint::None;
    }
}

// The cache keeps ownership of the font: callers must not close it, and must expect null.
TTF_Font* FontLibrary::Get(FontFace face, bool bold, int pixelSize, int outline) {
    State& s = S();
    auto key = std::make_tuple(static_cast<int>(face), bold, pixelSize, outline);
    if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second;
    if (!s.ttfReady && !s.ttfFailed) {
        s.ttfReady = TTF_Init() == 0; // counted: our TTF_Quit leaves other users' init alone
        s.ttfFailed = !s.ttfReady;
        if (s.ttfFailed) Log::Error(std::string("SDL_ttf cannot start: ") + TTF_GetError());
    }
    TTF_Font* font = nullptr;
    const FaceFile& file = Lookup(face, bold);
    if (s.ttfReady && file.found && pixelSize > 0) {
        // The index matters for collections: with 0 for each face, families sharing a file would
        // all open the same font.
        font = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
        if (font) {
            ++s.opened;
            if (outline > 0) TTF_SetFontOutline(font, outline);
        } else {
            Log::Error("cannot open the font " + file.path + ": " + TTF_GetError());
        }
    }
    s.fonts.emplace(key, font); // a failure is remembered too: one log line, not one a frame
    return font;
}

bool FontLibrary::Provides(FontFace face, bool bold, char32_t codepoint) {
    // One fixed size serves all probes, as glyph coverage does not depend on it; each face and
    // weight opens one probe font at most.
    TTF_Font* font = Get(face, bold, 16);
    return font && TTF_GlyphIsProvided32(font, codepoint) != 0;
}

FontFace FontLibrary::Choose(char32_t cp, LanguageHint hint, bool bold) {
    std::array<FontFace, kFontFaceCount> order{};
    if (hint != LanguageHint::None) {
        FontFace first = FaceFor(hint);
        // Traditional Chinese is missing from this list, so when `first` repeats a later entry,
        // that entry is replaced by it. Korean gives Korean, Latin, Japanese, ChineseTraditional,
        // ChineseSimplified: each face once.
        order = {first, FontFace::Latin, FontFace::Japanese, FontFace::Korean, FontFace::ChineseSimplified};
        if (first == FontFace::Japanese) order[2] = FontFace::ChineseTraditional;
        if (first == FontFace::Korean) order[3] = FontFace::ChineseTraditional;
        if (first == FontFace::ChineseSimplified) order[4] = FontFace::ChineseTraditional;
    } else if (IsHangul(cp)) {
        order = {FontFace::Latin, FontFace::Korean, FontFace::Japanese, FontFace::ChineseSimplified,
                 FontFace::ChineseTraditional};
    } else {
        order = {FontFace::Latin, FontFace::Japanese, FontFace::Korean, FontFace::ChineseSimplified,
                 FontFace::ChineseTraditional};
    }
    for (FontFace f : order)
        if (Provides(f, bold, cp)) return f;
    // No face has the glyph: the preferred one is returned anyway, and Get may still give null for
    // it.
    return order[0];
}

int FontLibrary::OpenCount() {
    return S().opened;
}

} // namespace engine
