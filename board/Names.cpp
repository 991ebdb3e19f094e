/*
 * Checks player names and board names and builds the names of daily boards. A player name is
 * decoded one code point at a time, and each must be in a table of allowed ranges or be one of a
 * few punctuation marks. A board name is cut at fixed positions into identifier, separator and
 * date, the date being left to ParseDate.
 */
#include "Names.h"

#include "BoardTime.h"

namespace board {
namespace {

constexpr std::string_view kDaily = ":daily:";

// Decodes one UTF-8 sequence at `i`; no value when it is ill-formed (overlong, a surrogate,
// beyond U+10FFFF, cut off).
std::optional<char32_t> NextCodePoint(std::string_view s, std::size_t& i) {
    // Needs `i` inside the text. `i` moves on only when a whole sequence is accepted.
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t length = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
    } else {
        return std::nullopt;
    }
    if (i + length > s.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by sequence length and refuses overlong forms: E0 80 80 decodes to 0,
    // below 0x800. ED A0 80 decodes to 0xD800, a surrogate.
    if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    i += length;
    return cp;
}

bool InRanges(char32_t c) {
    struct Range {
        char32_t from, to;
    };
    // The gaps matter: U+00D7 and U+00F7, the multiplication and division signs, lie between Latin
    // letters. Combining marks such as U+0301 are absent too, so an accented letter passes only in
    // its precomposed form.
    static const Range allowed[] = {
        {'0', '9'},         {'A', 'Z'},         {'a', 'z'},         {0x00C0, 0x00D6},  {0x00D8, 0x00F6},
        {0x00F8, 0x017F},                                                              // Latin letters
        {0x1100, 0x11FF},   {0x3131, 0x318E},   {0xAC00, 0xD7A3},                      // Hangul
        {0x3041, 0x3096},   {0x309D, 0x309F},   {0x30A1, 0x30FF},   {0x31F0, 0x31FF},  // kana
        {0x3005, 0x3005},   {0x3007, 0x3007},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
        {0xF900, 0xFAFF},                                                              // Han
        {0xFF10, 0xFF19},   {0xFF21, 0xFF3A},   {0xFF41, 0xFF5A},   {0xFF66, 0xFF9F},  // full/half width
    };
    for (const Range& r : allowed)
        if (c >= r.from && c <= r.to) return true;
    return c == '-' || c == '_' || c == '.' || c == '\'';
}

} // namespace

bool IsValidPlayerName(std::string_view s) {
    std::size_t i = 0, count = 0;
    bool lastWasSpace = true; // no space at the start
    while (i < s.size()) {
        const auto cp = NextCodePoint(s, i);
        if (!cp) return false;
        // Counts code points, spaces included, not bytes: sixteen Hangul syllables take 48 bytes
        // and pass.
        if (++count > 16) return false;
        if (*cp == ' ') {
            if (lastWasSpace) return false;
            lastWasSpace = true;
            continue;
        }
        if (!InRanges(*cp)) return false;
        lastWasSpace = false;
    }
    // Refuses an empty name and one that ends in a space.
    return count >= 1 && !lastWasSpace;
}

bool IsLeaderboardId(std::string_view s) {
    if (s.size() != 18) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

std::optional<BoardName> ParseBoardName(std::string_view s) {
    if (IsLeaderboardId(s)) return BoardName{std::string(s), std::nullopt};
    // The length must be 18 + 7 + 10 = 35, which also keeps the substr calls below in range. A
    // plain identifier has 18 characters, so the two forms cannot be confused.
    if (s.size() != 18 + kDaily.size() + 10 || s.substr(18, kDaily.size()) != kDaily) return std::nullopt;
    const std::string_view id = s.substr(0, 18);
    const auto day = ParseDate(s.substr(18 + kDaily.size()));
    if (!IsLeaderboardId(id) || !day) return std::nullopt;
    return BoardName{std::string(id), day};
}

// Checks nothing itself: ParseBoardName reads the result back only for a valid identifier and a
// day ParseDate accepts.
std::string DailyBoardName(std::string_view id, std::int64_t day) {
    return std::string(id) + std::string(kDaily) + FormatDate(day);
}

} // namespace board
