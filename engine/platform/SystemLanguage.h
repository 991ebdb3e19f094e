#pragma once
// The device's language as the engine names it, read from the system's preferred locales, with
// an override for the runner's --lang option. Main thread only.
#include <string>
#include <string_view>

namespace engine {

// Values are fixed: they are the common engine enumeration of languages.
enum class SystemLanguage {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

class Language {
public:
    // The language now: the override when one is set, else the first of the system's preferred
    // locales (asked afresh at every call, so a change of the device language shows at once;
    // in the browser page the browser's navigator.languages, else navigator.language);
    // Unknown when the system names none.
    static SystemLanguage System();

    // A locale code such as "ko", "de-DE", "zh-Hant", "zh_TW" or "zh-Hans-CN" that System()
    // answers with from now on; the empty text removes the override.
    static void SetOverride(std::string code);
    static const std::string& Override();

    // Maps an ISO 639 language code and a region or script code (any case, may be empty) to the
    // enumeration. For Chinese, Hant/TW/HK/MO give the traditional form, Hans/CN/SG the
    // simplified one, anything else plain Chinese.
    static SystemLanguage FromLocale(std::string_view language, std::string_view countryOrScript);

    // Parses a whole code as SetOverride takes it ("zh-Hant-TW", "ko_KR.UTF-8").
    static SystemLanguage FromCode(std::string_view code);
};

} // namespace engine
