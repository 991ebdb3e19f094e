#pragma once
// The board's one reader of JSON from outside: a document nested at most `maxDepth` levels with
// at most `maxValues` values in all, and nothing after it. The size is bounded before this by
// the request's body cap. No exception escapes: a refused text gives no value and a reason.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace board {

struct JsonLimits {
    std::size_t maxDepth = 4;
    std::size_t maxValues = 1000;
};

std::optional<nlohmann::json> ReadBoundedJson(std::string_view text, const JsonLimits& limits,
                                              std::string* why = nullptr);

} // namespace board
