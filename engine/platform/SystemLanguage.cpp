/*
 * Turns locale text into a SystemLanguage value. System() picks the source: the stored override
 * first, then the browser's code or SDL's first preferred locale. Whole codes pass through
 * FromCode, which splits them into lower-case subtags and hands these to FromLocale; SDL's locale
 * comes already split and goes to FromLocale directly. The override is the only state kept between
 * calls, and it is unsynchronised.
 */
#include "engine/platform/SystemLanguage.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Empty means no override; System() then asks the platform.
std::string s_override;

std::string Lower(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which plain char can yield for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Codes must be lower case here, because FromLocale compares them with lower-cased input.
struct CodeEntry {
    std::string_view code;
    SystemLanguage language;
};

// ISO 639-1 codes, plus the old codes some systems still report (iw, in) and the three
// Norwegian and the Serbo-Croatian family, which the enumeration folds together.
constexpr CodeEntry kCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},     {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},
};

// "zh-Hant-TW", "ko_KR.UTF-8", "sr@latin" -> {"zh", "hant", "tw"}, {"ko", "kr"}, {"sr"}.
std::vector<std::string> Subtags(std::string_view code) {
    // npos is the largest size_t, so min picks whichever mark comes first, or keeps the whole text
    // when neither occurs. "ko_KR.UTF-8" has its dot at 5 and no "@", leaving "ko_KR".
    code = code.substr(0, std::min(code.find('.'), code.find('@')));
    std::vector<std::string> parts;
    std::size_t start = 0;
    // With <=, empty text still yields one empty subtag, so FromCode can call front() on the
    // result without a check. A trailing separator likewise adds an empty part: "zh-" gives {"zh",
    // ""}.
    while (start <= code.size()) {
        std::size_t end = code.find_first_of("-_", start);
        if (end == std::string_view::npos) end = code.size();
        parts.push_back(Lower(code.substr(start, end - start)));
        start = end + 1;
    }
    return parts;
}

#ifdef __EMSCRIPTEN__
// The browser's first preferred language as the page reports it ("de-DE", "zh-Hant-TW"):
// navigator.languages, else navigator.language; "" when it names none. (SDL's own reading cuts
// the code at every "-", which loses the script of "zh-Hans-HK".) Written into `out`.
EM_JS(void, BrowserLanguage, (char* out, int size), {
    var code = (navigator.languages && navigator.languages.length) ? navigator.languages[0] : navigator.language;
    stringToUTF8(typeof code === "string" ? code : "", out, size);
});
#endif

} // namespace

SystemLanguage Language::FromLocale(std::string_view language, std::string_view countryOrScript) {
    const std::string lang = Lower(language);
    SystemLanguage found = SystemLanguage::Unknown;
    for (const auto& entry : kCodes)
        if (entry.code == lang) found = entry.language;
    // Only Chinese is split by script or region; for other languages, and for Unknown, the second
    // argument is ignored.
    if (found != SystemLanguage::Chinese) return found;

    const std::string sub = Lower(countryOrScript);
    if (sub == "hant" || sub == "tw" || sub == "hk" || sub == "mo") return SystemLanguage::ChineseTraditional;
    if (sub == "hans" || sub == "cn" || sub == "sg") return SystemLanguage::ChineseSimplified;
    return SystemLanguage::Chinese;
}

SystemLanguage Language::FromCode(std::string_view code) {
    const auto parts = Subtags(code);
    // An empty region can't select a Chinese form, so this result tells whether the later subtags
    // matter at all.
    const SystemLanguage plain = FromLocale(parts.front(), "");
    if (plain != SystemLanguage::Chinese) return plain;
    // The first subtag that names a script or region decides ("zh-Hant-CN" is traditional).
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // Plain Chinese here means the subtag decided nothing, so the search goes on: in
        // "zh-yue-HK", "yue" is passed over and "hk" gives the traditional form.
        const SystemLanguage form = FromLocale(parts.front(), parts[i]);
        if (form != SystemLanguage::Chinese) return form;
    }
    return SystemLanguage::Chinese;
}

void Language::SetOverride(std::string code) {
    s_override = std::move(code);
}

const std::string& Language::Override() {
    return s_override;
}

SystemLanguage Language::System() {
    // A set override is final: one with an unlisted code gives Unknown and does not fall back to
    // the system's language.
    if (!s_override.empty()) return FromCode(s_override);
#ifdef __EMSCRIPTEN__
    char code[64] = {};
    BrowserLanguage(code, sizeof code);
    return code[0] ? FromCode(code) : SystemLanguage::Unknown;
#endif
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return SystemLanguage::Unknown;
    SystemLanguage result = SystemLanguage::Unknown;
    // The country may be null when the system names only a language, and a string_view must not be
    // built from a null pointer, hence the "".
    if (locales[0].language)
        result = FromLocale(locales[0].language, locales[0].country ? locales[0].country : "");
    // One SDL_free releases the list together with its strings, so it must come after the last
    // read of them; result is an enum value and stays valid.
    SDL_free(locales);
    return result;
}

} // namespace engine
