/*
 * Turns a round into one line of JSON and reads such a text or file back, refusing what breaks the
 * record's bounds. The writer puts the line together by hand, which fixes the order of the keys
 * and the digits of the frame times, and leaves the quoting of texts to the JSON library. The
 * reader goes from the whole to the parts: syntax, set of keys, then the values, with dt before
 * taps because a tap is checked against the number of frames. The first fault found ends the
 * reading and is returned.
 */
#include "play/RoundRecord.h"

#include "engine/storage/Files.h"
#include "engine/storage/JsonInput.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace {

// The reader refuses a key outside this list and requires each one in it. RoundRecordLine spells
// the keys itself, so a change of keys belongs in both places.
constexpr std::array<const char*, 6> kKeys{"version", "board", "seed", "dt", "taps", "score"};

// A JSON reader takes the text as a double, the replay then as a float: the text must survive both.
bool ReadsBackAs(const char* text, float f) { return static_cast<float>(std::strtod(text, nullptr)) == f; }

// The fewest digits that read back as exactly `f`.
std::string FrameTime(float f) {
    char buffer[32];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    // One byte is held back for the terminator, which to_chars does not write.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 1, f);
    if (ec == std::errc()) {
        *end = '\0';
        // to_chars promises a text that reads back when parsed straight to a float. Going through
        // a double rounds twice, so the result is tested and, if it differs, the search below
        // takes over.
        if (ReadsBackAs(buffer, f)) return buffer;
    }
#endif
    // The game never changes the C locale, so printf writes a point here. Nine digits always
    // read back exactly, also through a double.
    for (int digits = 1; digits < 9; ++digits) {
        // The float 0.1 is done at one digit as 0.1; the float nearest 1/60 needs eight,
        // 0.016666668, since seven digits read back as its neighbour.
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(f));
        if (ReadsBackAs(buffer, f)) return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(f));
    return buffer;
}

RoundRecordError Fault(std::string message) { return {"the round record " + std::move(message)}; }

std::string Shown(const nlohmann::json& value) {
    // By default dump throws on invalid UTF-8; the replace handler puts a substitute character
    // there, so a fault can be reported whatever the value holds.
    return engine::JsonInput::Printable(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), 40);
}

// A whole number from `low` to `high`, or none.
std::optional<std::int64_t> Whole(const nlohmann::json& v, std::int64_t low, std::int64_t high) {
    // The library keeps a non-negative whole number as unsigned, and it may exceed the signed
    // range, so it is compared before the cast: 2^63 would otherwise turn negative. `low` is not
    // tested in this branch, which relies on callers passing 0.
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(high)) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    // A number written as 1.0 or 1e3 is a floating-point value to the library and is refused,
    // though it is whole.
    if (!v.is_number_integer()) return std::nullopt;
    auto i = v.get<std::int64_t>();
    if (i < low || i > high) return std::nullopt;
    return i;
}

// The key must be present, as ParseRoundRecord has made sure: operator[] on a const document is
// undefined for a missing one.
std::optional<RoundRecordError> ReadText(const nlohmann::json& doc, const char* key, std::string& out) {
    const nlohmann::json& v = doc[key];
    if (!v.is_string()) return Fault(std::string("'") + key + "' is not a text: " + Shown(v));
    out = v.get<std::string>();
    if (out.empty() || out.size() > RoundRecord::MAX_TEXT_BYTES)
        return Fault(std::string("'") + key + "' must be 1 to " + std::to_string(RoundRecord::MAX_TEXT_BYTES) +
                     " bytes long");
    // As unsigned bytes, the parts of a non-ASCII UTF-8 letter are 0x80 or more and pass; as
    // signed ones they would be negative and count as control characters.
    for (unsigned char c : out)
        if (c < 0x20 || c == 0x7F) return Fault(std::string("'") + key + "' holds a control character");
    return std::nullopt;
}

std::optional<RoundRecordError> ReadFrames(const nlohmann::json& v, std::vector<float>& out) {
    if (!v.is_array()) return Fault("'dt' is not an array: " + Shown(v));
    if (v.empty() || v.size() > RoundRecord::MAX_FRAMES)
        return Fault("'dt' must hold 1 to " + std::to_string(RoundRecord::MAX_FRAMES) + " frames, not " +
                     std::to_string(v.size()));
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        const nlohmann::json& d = v[i];
        float f = d.is_number() ? static_cast<float>(d.get<double>()) : 0.0f;
        // The range is tested on the float that the replay will use, not on the double: 1e-50 is
        // above 0 as a double but becomes 0 as a float and is refused.
        if (!d.is_number() || !(f > 0.0f && f <= RoundRecord::MAX_DT))
            return Fault("'dt'[" + std::to_string(i) + "] is " + Shown(d) +
                         ": a frame's time is a number more than 0 and at most 0.1 seconds");
        out.push_back(f);
    }
    return std::nullopt;
}

std::optional<RoundRecordError> ReadTaps(const nlohmann::json& v, std::size_t frames, std::vector<std::int64_t>& out) {
    if (!v.is_array()) return Fault("'taps' is not an array: " + Shown(v));
    // Follows from taps being distinct frame indices; tested first, it also bounds the reserve
    // below.
    if (v.size() > frames) return Fault("'taps' holds more taps than there are frames");
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        // ReadFrames has refused an empty dt, so the upper limit is at least 0. With 3 frames a
        // tap may be 0, 1 or 2.
        auto tap = Whole(v[i], 0, static_cast<std::int64_t>(frames) - 1);
        if (!tap)
            return Fault("'taps'[" + std::to_string(i) + "] is " + Shown(v[i]) + ": a tap is the index of a frame, 0 to " +
                         std::to_string(frames - 1));
        // Equal neighbours are refused too, as a frame stands for one release at most: neither 5,
        // 4 nor 4, 4 passes.
        if (!out.empty() && *tap <= out.back())
            return Fault("'taps'[" + std::to_string(i) + "] is " + std::to_string(*tap) + ", not after the tap before it (" +
                         std::to_string(out.back()) + ")");
        out.push_back(*tap);
    }
    return std::nullopt;
}

} // namespace

// Writes the record as it stands and leaves the bounds to the reader: an empty dt gives a line
// that ParseRoundRecord refuses.
std::string RoundRecordLine(const RoundRecord& record) {
    std::string line = "{\"version\":" + nlohmann::json(record.version).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line += ",\"board\":" + nlohmann::json(record.board).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line += ",\"seed\":" + std::to_string(record.seed) + ",\"dt\":[";
    for (std::size_t i = 0; i < record.dt.size(); ++i) {
        if (i) line.push_back(',');
        line += FrameTime(record.dt[i]);
    }
    line += "],\"taps\":[";
    for (std::size_t i = 0; i < record.taps.size(); ++i) {
        if (i) line.push_back(',');
        line += std::to_string(record.taps[i]);
    }
    line += "],\"score\":" + std::to_string(record.score) + "}";
    return line;
}

std::variant<RoundRecord, RoundRecordError> ParseRoundRecord(std::string_view text) {
    std::string error;
    auto doc = engine::JsonInput::Parse(text, {RoundRecord::MAX_BYTES, 4}, error);
    if (!doc) return Fault("is " + error);
    if (!doc->is_object()) return Fault("is not a JSON object");
    // Unknown keys are looked for before missing ones, so a misspelt key is reported as it was
    // written and not as the absence of the right one.
    for (const auto& [key, value] : doc->items()) {
        bool known = false;
        for (const char* k : kKeys) known = known || key == k;
        if (!known) return Fault("has an unknown key '" + engine::JsonInput::Printable(key, 40) + "'");
    }
    for (const char* k : kKeys)
        if (!doc->contains(k)) return Fault(std::string("has no '") + k + "'");

    RoundRecord record;
    if (auto fault = ReadText(*doc, "version", record.version)) return *fault;
    if (auto fault = ReadText(*doc, "board", record.board)) return *fault;
    auto seed = Whole((*doc)["seed"], 0, std::numeric_limits<std::uint32_t>::max());
    if (!seed) return Fault("'seed' is " + Shown((*doc)["seed"]) + ": a seed is a whole number from 0 to 4294967295");
    // Whole has kept the value within 32 bits, so the cast loses nothing; the same holds for the
    // score below.
    record.seed = static_cast<std::uint32_t>(*seed);
    if (auto fault = ReadFrames((*doc)["dt"], record.dt)) return *fault;
    if (auto fault = ReadTaps((*doc)["taps"], record.dt.size(), record.taps)) return *fault;
    auto score = Whole((*doc)["score"], 0, std::numeric_limits<std::int32_t>::max());
    if (!score) return Fault("'score' is " + Shown((*doc)["score"]) + ": a score is a whole number from 0 to 2147483647");
    record.score = static_cast<std::int32_t>(*score);
    return record;
}

std::variant<RoundRecord, RoundRecordError> ReadRoundRecordFile(const std::string& path) {
    auto text = engine::Files::ReadAll(path, RoundRecord::MAX_BYTES);
    if (!text) return RoundRecordError{"cannot read the round record " + path +
                                       " (missing, not a regular file, or larger than " +
                                       std::to_string(RoundRecord::MAX_BYTES) + " bytes)"};
    auto parsed = ParseRoundRecord(*text);
    // Changes the message inside the variant that is returned, giving for example "a.json: the
    // round record has no 'seed'".
    if (auto* fault = std::get_if<RoundRecordError>(&parsed)) fault->message = path + ": " + fault->message;
    return parsed;
}
