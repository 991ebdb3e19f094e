#pragma once
// The engine's one UTF-8 reader and writer. Well-formed means what the Unicode standard says (table
// 3-7): no overlong forms, no surrogates, nothing above U+10FFFF. Ill-formed input is read the way
// the Unicode "best practice" and the WHATWG encoding standard read it: each maximal ill-formed
// subpart counts as one U+FFFD. An unusable byte is replaced on its own, and the longest prefix of
// a valid sequence that ends before a wrong byte (or the end) is replaced once; reading resumes at
// the wrong byte. Example: F0 80 80 gives three U+FFFD, E2 82 41 gives U+FFFD "A". Any thread.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    struct Step {
        char32_t code;      // the character, or kReplacement
        std::size_t length; // bytes taken: a whole character, or the maximal subpart replaced
        bool valid;
    };
    // The character that starts at byte `at` (< text.size()).
    static Step Next(std::string_view text, std::size_t at);

    // The characters of `text`, each ill-formed part one U+FFFD.
    static std::u32string Decode(std::string_view text);
    // `text` as well-formed UTF-8: every ill-formed part becomes U+FFFD's three bytes.
    static std::string Lossy(std::string_view text);
    static bool IsValid(std::string_view text);
    // Appends the bytes of `code` (a scalar value; others are written as U+FFFD).
    static void Append(std::string& out, char32_t code);
};

} // namespace engine
