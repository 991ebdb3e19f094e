/*
 * Turns the text of the two content documents into records in two stages: Games checks the
 * document as a whole and hands back its array, then each Parse walks that array and fills records
 * through Text and Flag. A fault in the whole document gives no value, while a fault in one field
 * or entry costs only that field or entry.
 */
#include "services/ContentJson.h"

#include "engine/storage/JsonInput.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace {

using nlohmann::json;

std::string Text(const json& entry, const char* key) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool Flag(const json& entry, const char* key) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_boolean() && it->get<bool>();
}

// The document's `games` array, or null when the text is not such a document.
std::optional<json> Games(const std::string& text, json& doc) {
    // A downloaded document: bounded in size and depth (copying a deeply nested value recurses).
    std::string error;
    // At most 8 << 20 = 8388608 bytes of text and 32 levels of nesting are accepted.
    auto parsed = engine::JsonInput::Parse(text, engine::JsonLimits{8u << 20, 32}, error);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    // Kept in the caller's doc because the banner document's own isActive is read from it after
    // this returns.
    doc = std::move(*parsed);
    auto it = doc.find("games");
    if (it == doc.end() || !it->is_array()) return std::nullopt;
    return *it;
}

} // namespace

std::optional<OurgameJsonArray> OurgameJsonArray::Parse(const std::string& text) {
    json doc;
    auto games = Games(text, doc);
    if (!games) return std::nullopt;
    OurgameJsonArray out;
    for (const json& e : *games) {
        if (!e.is_object()) continue;
        // The values are positional and must follow the field order of OurgameJson; all are
        // strings, so a swapped pair would still compile.
        out.games.push_back({Text(e, "name"), Text(e, "imagePath"), Text(e, "description"), Text(e, "rewardCoin"),
                             Text(e, "landingPageURL"), Text(e, "iosBundleID"), Text(e, "aosBundleID")});
    }
    return out;
}

std::optional<GameBannerJsonArray> GameBannerJsonArray::Parse(const std::string& text) {
    json doc;
    auto games = Games(text, doc);
    if (!games) return std::nullopt;
    GameBannerJsonArray out;
    out.isActive = Flag(doc, "isActive");
    for (const json& e : *games) {
        if (!e.is_object()) continue;
        out.games.push_back({Text(e, "name"), Flag(e, "isActive"), Text(e, "imagePath"), Text(e, "landingPageURL"),
                             Text(e, "iosBundleID"), Text(e, "aosBundleID")});
    }
    return out;
}
