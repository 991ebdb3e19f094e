/*
 * Turns UTF-8 bytes into code points and back. One validating step reads a character, and
 * decoding, repair and checking all walk the text from byte 0 by the length that step reports, so
 * they agree on where an ill-formed part ends. That length is at least 1 even on failure, which is
 * what makes the loops end. The writer is the reverse path and also supplies the replacement bytes
 * during repair.
 */
#include "engine/core/Utf8.h"

namespace engine {

Utf8::Step Utf8::Next(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) return {lead, 1, true};
    int continuations = 0;
    char32_t code = 0;
    // The second byte's range depends on the lead byte (E0, ED, F0 and F4 are narrower); every
    // other continuation byte is 80..BF.
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    // C0 and C1 could only start overlong forms, so they reach the last else together with 80..BF
    // and F5..FF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuations = 2;
        code = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuations = 3;
        code = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return {kReplacement, 1, false};
    }
    std::size_t n = 1;
    for (int k = 0; k < continuations; ++k, ++n) {
        if (i + n >= s.size()) return {kReplacement, n, false};
        const auto b = static_cast<unsigned char>(s[i + n]);
        if (b < lo || b > hi) return {kReplacement, n, false};
        // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
        code = (code << 6) | (b & 0x3F);
        lo = 0x80;
        hi = 0xBF;
    }
    return {code, n, true};
}

std::u32string Utf8::Decode(std::string_view text) {
    std::u32string out;
    // A character takes at least one byte, so this is enough room for the whole result.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Step step = Next(text, i);
        out.push_back(step.code);
        i += step.length;
    }
    return out;
}

std::string Utf8::Lossy(std::string_view text) {
    std::string out;
    // A starting size only: one bad byte grows to three, so the result can be longer than the
    // input.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Step step = Next(text, i);
        if (step.valid)
            out.append(text.substr(i, step.length));
        else
            Append(out, kReplacement);
        i += step.length;
    }
    return out;
}

bool Utf8::IsValid(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Step step = Next(text, i);
        if (!step.valid) return false;
        i += step.length;
    }
    return true;
}

void Utf8::Append(std::string& out, char32_t c) {
    // Replaced before the length is chosen, because surrogates and values above 10FFFF have no
    // UTF-8 form.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace engine
