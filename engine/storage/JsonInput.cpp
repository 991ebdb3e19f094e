/*
 * Checks untrusted JSON text in order of cost before and during parsing: size, NUL bytes, nesting
 * depth, then the nlohmann parse itself. Parse turns each refusal, including the parser's
 * exceptions, into a reason in `error`, passing input-derived text through Printable. NestingDepth
 * works on raw bytes without recursion, so deep input costs it no stack.
 */
#include "engine/storage/JsonInput.h"

#include <cstdio>
#include <set>
#include <vector>

namespace engine {

int JsonInput::NestingDepth(std::string_view text, int stopAbove) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets inside strings are not counted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            // With stopAbove 2, the text "[[[[" returns 3 at the third bracket; the caller only
            // needs to know the limit was passed.
            if (deepest > stopAbove) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

std::string JsonInput::Printable(std::string_view text, std::size_t maxLength) {
    std::string out;
    for (const char ch : text) {
        // Tested before each byte, so the result can exceed maxLength: at 199 of 200 an escape
        // makes 203, and "..." then makes 206.
        if (out.size() >= maxLength) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(ch);
        // The backslash is escaped too, so a \x0A in the output always stands for a byte and never
        // for those four characters in the input.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out.push_back(ch);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

std::optional<nlohmann::json> JsonInput::Parse(std::string_view text, const JsonLimits& limits,
                                               std::string& error) {
    if (text.size() > limits.maxBytes) {
        error = "larger than " + std::to_string(limits.maxBytes) + " bytes";
        return std::nullopt;
    }
    if (text.find('\0') != std::string_view::npos) {
        error = "holds a NUL byte";
        return std::nullopt;
    }
    if (NestingDepth(text, limits.maxDepth) > limits.maxDepth) {
        error = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
        return std::nullopt;
    }
    try {
        if (!limits.uniqueKeys) return nlohmann::json::parse(text.begin(), text.end());
        // The keys of every object still open, innermost last.
        std::vector<std::set<std::string>> open;
        std::optional<std::string> twice;
        // Each object gets its own set of keys, so {"a":{"a":1}} passes while {"a":1,"a":2} fails
        // on the second insert. Returning true keeps every value; the first repeated key is only
        // remembered and refused after the parse.
        auto keys = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
            using Event = nlohmann::json::parse_event_t;
            if (event == Event::object_start) open.emplace_back();
            if (event == Event::object_end && !open.empty()) open.pop_back();
            if (event == Event::key && !open.empty() && !open.back().insert(parsed.get<std::string>()).second &&
                !twice)
                twice = parsed.get<std::string>();
            return true;
        };
        nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), keys);
        if (twice) {
            error = "the key \"" + Printable(*twice) + "\" is given twice in one object";
            return std::nullopt;
        }
        return doc;
    } catch (const nlohmann::json::exception& e) {
        error = "not valid JSON (" + Printable(e.what()) + ")";
        return std::nullopt;
    }
}

} // namespace engine
