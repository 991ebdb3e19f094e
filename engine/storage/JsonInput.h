#pragma once
// Parsing JSON that comes from outside the program (saved files, scripts, settings, downloads)
// with limits, so that no input can exhaust the stack or memory: a cap on the size, a cap on the
// nesting depth (checked by a scan before nlohmann parses, since copying a deeply nested value
// recurses), no bytes after the document (a NUL byte included, which nlohmann would take for the
// end of its input). Error texts are safe to print: raw bytes of the input are escaped.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct JsonLimits {
    std::size_t maxBytes = 1 << 20;
    int maxDepth = 32;
    // Refuse an object that names a key twice (JSON leaves open which one counts).
    bool uniqueKeys = false;
};

class JsonInput {
public:
    // The parsed document, or no value with the reason in `error` (short, printable).
    static std::optional<nlohmann::json> Parse(std::string_view text, const JsonLimits& limits,
                                               std::string& error);
    // The deepest nesting of arrays and objects in `text` (strings skipped), stopping early once
    // it passes `stopAbove`.
    static int NestingDepth(std::string_view text, int stopAbove);
    // `text` with every byte outside printable ASCII written as \xNN.
    static std::string Printable(std::string_view text, std::size_t maxLength = 200);
};

} // namespace engine
