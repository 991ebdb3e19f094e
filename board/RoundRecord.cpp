/*
 * Turns a JSON body into a checked RoundRecord, and a RoundRecord back into one fixed text.
 * Reading parses within size limits, demands the exact set of fields, checks the scalars and then
 * walks the arrays, stopping at the first fault with a reason in `why`. dt is read before taps
 * because each tap is checked against the number of frames. Writing checks nothing.
 */
#include "RoundRecord.h"

#include "BoundedJson.h"

#include <cmath>
#include <set>

namespace board {

using json = nlohmann::json;

double RoundRecord::Seconds() const {
    double sum = 0;
    for (double d : dt)
        sum += d;
    return sum;
}

bool IsValidVersion(std::string_view text) {
    if (text.empty() || text.size() > RecordLimits::kMaxVersionLength) return false;
    // Bytes above 0x7f are refused whether char is signed or not: they come out either negative or
    // above 0x7e.
    for (char c : text)
        if (c < 0x21 || c > 0x7e || c == '"' || c == '\\' || c == '=') return false;
    return true;
}

bool ReadRoundRecord(std::string_view body, RoundRecord& out, std::string& why) {
    // Two arrays of at most kMaxFrames values each, plus the object and its four scalars.
    const JsonLimits limits{2, 2 * RecordLimits::kMaxFrames + 16};
    const auto doc = ReadBoundedJson(body, limits, &why);
    if (!doc) return false;
    if (!doc->is_object()) return why = "a round record is a JSON object", false;
    // The two loops below work as a pair: the first refuses extra fields, the second missing ones,
    // so the at() calls after them can't throw.
    static const std::set<std::string> keys{"version", "board", "seed", "dt", "taps", "score"};
    for (const auto& [key, value] : doc->items())
        if (!keys.count(key)) return why = "unknown field \"" + key + "\"", false;
    for (const std::string& key : keys)
        if (!doc->contains(key)) return why = "missing field \"" + key + "\"", false;

    const json& version = doc->at("version");
    if (!version.is_string() || !IsValidVersion(version.get_ref<const std::string&>()))
        return why = "\"version\" must be a text of 1 to 128 printable characters", false;
    const json& boardName = doc->at("board");
    if (!boardName.is_string()) return why = "\"board\" must be a text", false;
    const json& seed = doc->at("seed");
    // Refuses negative numbers and also fractions such as 5.0, which the parser stores as floating
    // point.
    if (!seed.is_number_unsigned() || seed.get<std::uint64_t>() > 0xFFFFFFFFu)
        return why = "\"seed\" must be an integer from 0 to 4294967295", false;
    const json& score = doc->at("score");
    if (!score.is_number_unsigned() || score.get<std::uint64_t>() > static_cast<std::uint64_t>(RecordLimits::kMaxScore))
        return why = "\"score\" must be an integer from 0 to " + std::to_string(RecordLimits::kMaxScore), false;

    const json& dt = doc->at("dt");
    if (!dt.is_array() || dt.empty() || dt.size() > RecordLimits::kMaxFrames)
        return why = "\"dt\" must be an array of 1 to " + std::to_string(RecordLimits::kMaxFrames) + " frame times", false;
    const json& taps = doc->at("taps");
    if (!taps.is_array()) return why = "\"taps\" must be an array of frame numbers", false;

    // Up to here `out` is untouched. A fault found in the arrays below leaves it partly filled, so
    // callers must not use it after false.
    out = RoundRecord{};
    out.version = version.get<std::string>();
    out.board = boardName.get<std::string>();
    out.seed = static_cast<std::uint32_t>(seed.get<std::uint64_t>());
    out.score = static_cast<std::int64_t>(score.get<std::uint64_t>());
    out.dt.reserve(dt.size());
    for (const json& v : dt) {
        // NAN fails both comparisons, so the negated test refuses non-numbers along with values
        // out of range.
        const double d = v.is_number() ? v.get<double>() : NAN;
        if (!(d > 0 && d <= RecordLimits::kMaxFrameSeconds))
            return why = "every frame time in \"dt\" must be a number of seconds in (0, 0.1]", false;
        out.dt.push_back(d);
    }
    out.taps.reserve(taps.size());
    for (const json& v : taps) {
        // With 3 frames in dt, taps may be 0, 1 and 2. This bound and the strict order below also
        // limit the number of taps to the number of frames.
        if (!v.is_number_unsigned() || v.get<std::uint64_t>() >= out.dt.size())
            return why = "every tap must be the number of a frame in \"dt\"", false;
        const auto frame = static_cast<std::uint32_t>(v.get<std::uint64_t>());
        // Equal counts as out of order: [4, 4] is refused, so a frame holds at most one tap.
        if (!out.taps.empty() && frame <= out.taps.back())
            return why = "the taps' frames must be increasing", false;
        out.taps.push_back(frame);
    }
    return true;
}

// The two texts go through dump() for their quotes and escapes.
std::string WriteRoundRecord(const RoundRecord& r) {
    // Fields in a fixed order; numbers in nlohmann's shortest form that reads back exactly.
    std::string out = "{\"version\":" + json(r.version).dump() + ",\"board\":" + json(r.board).dump() +
                      ",\"seed\":" + std::to_string(r.seed) + ",\"dt\":" + json(r.dt).dump() +
                      ",\"taps\":" + json(r.taps).dump() + ",\"score\":" + std::to_string(r.score) + "}";
    return out;
}

} // namespace board
