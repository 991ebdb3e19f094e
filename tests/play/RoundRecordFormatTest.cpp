// The round record's JSON: what is written reads back exactly (every frame time to the bit), and
// every malformed record is refused with a message naming its fault.
#include "play/RoundRecord.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <random>
#include <string>

namespace {

// Every call builds the same record, so a test may call this again and still compare against known
// values. The 7 listed frame times plus 500 drawn ones make 507 frames, numbered 0 to 506; the
// refusal cases rely on that count when they reject a tap at 507.
RoundRecord Sample() {
    RoundRecord r;
    r.version = "zibbo-linux-x86_64-0123456789abcdef";
    r.board = "CgkI7rXk3ZoQEAIQAQ";
    // The largest 32-bit unsigned value; one more, 4294967296, is among the refused seeds.
    r.seed = 4294967295u;
    // Frame times of every kind: fixed ones, the cap, tiny ones, and measured ones.
    r.dt = {1.0f / 60.0f, 0.1f, 0.001f, 1e-7f, 0.033333335f, 0.016601562f, std::nextafter(0.1f, 0.0f)};
    // The fixed seed keeps the drawn frame times the same from call to call.
    std::mt19937 random(9);
    for (int i = 0; i < 500; ++i)
        r.dt.push_back(std::uniform_real_distribution<float>(1e-6f, 0.1f)(random));
    // Taps are frame indices in strictly rising order; frame 0 is allowed.
    r.taps = {0, 3, 6, 300};
    // The largest 32-bit signed value; 2147483648 is refused.
    r.score = 2147483647;
    return r;
}

// The sample as JSON, with `key` set to `value` (or taken out, when `value` is discarded).
std::string With(const std::string& key, const nlohmann::ordered_json& value) {
    // Starting from the writer's own output leaves one key as the only difference from a valid
    // record, so the refusal can be blamed on that key.
    auto doc = nlohmann::ordered_json::parse(RoundRecordLine(Sample()));
    if (value.is_discarded()) doc.erase(key);
    else doc[key] = value;
    return doc.dump();
}
// A discarded value marks removal because null is itself a JSON value and would be written into
// the record.
const nlohmann::ordered_json kGone = nlohmann::ordered_json::value_t::discarded;

} // namespace

TEST(RoundRecordFormat, ALineReadsBackExactlyWithItsKeysInOrder) {
    const RoundRecord r = Sample();
    const std::string line = RoundRecordLine(r);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // without scanning the line.
    EXPECT_EQ(line.rfind("{\"version\":\"zibbo-linux-x86_64-0123456789abcdef\",\"board\":", 0), 0u);
    // Floats are written in their shortest form: 0.1f widened to double would print as
    // 0.10000000149011612.
    EXPECT_NE(line.find(",\"dt\":[0.016666668,0.1,0.001,1e-07,"), std::string::npos) << line.substr(0, 200);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    auto parsed = ParseRoundRecord(line + "\n");
    // The error is fetched only when the check fails; on a good parse std::get would throw.
    ASSERT_TRUE(std::holds_alternative<RoundRecord>(parsed)) << std::get<RoundRecordError>(parsed).message;
    const RoundRecord& back = std::get<RoundRecord>(parsed);
    EXPECT_EQ(back.version, r.version);
    EXPECT_EQ(back.board, r.board);
    EXPECT_EQ(back.seed, r.seed);
    ASSERT_EQ(back.dt.size(), r.dt.size());
    // Comparing bytes is stricter than ==, which takes 0.0 and -0.0 as equal. The sizes are
    // asserted first because the loop indexes both lists.
    for (std::size_t i = 0; i < r.dt.size(); ++i)
        ASSERT_EQ(std::memcmp(&back.dt[i], &r.dt[i], sizeof(float)), 0) << i << ": " << r.dt[i];
    EXPECT_EQ(back.taps, r.taps);
    EXPECT_EQ(back.score, r.score);
}

TEST(RoundRecordFormat, RefusesEveryMalformedRecordNamingTheFault) {
    using J = nlohmann::ordered_json;
    const std::string line = RoundRecordLine(Sample());
    // Several cases sit just past a limit: 0.10001 is refused at index 1 while the 0.1 before it
    // passes, and 1e-50 is positive as a double but becomes 0 as a float. The NUL is built with a
    // count because a "\0" literal would append nothing.
    struct Case {
        std::string text;
        const char* mentions;
    } cases[] = {
        {"", "not valid JSON"},
        {"{\"version\":", "not valid JSON"},
        {line + "x", "not valid JSON"},
        {line + std::string(1, '\0'), "NUL"},
        {"[1, 2]", "not a JSON object"},
        {With("extra", 1), "unknown key 'extra'"},
        {With("taps", kGone), "no 'taps'"},
        {With("version", 7), "'version' is not a text"},
        {With("version", ""), "'version' must be 1 to"},
        {With("board", "a\u0007b"), "'board' holds a control character"},
        {With("board", std::string(129, 'b')), "'board' must be 1 to"},
        {With("seed", 4294967296ull), "'seed' is 4294967296"},
        {With("seed", -1), "'seed' is -1"},
        {With("seed", 7.0), "'seed' is 7.0"},
        {With("seed", "7"), "'seed' is \"7\""},
        {With("dt", J::object()), "'dt' is not an array"},
        {With("dt", J::array()), "'dt' must hold 1 to"},
        {With("dt", {0.01, 0}), "'dt'[1] is 0"},
        {With("dt", {-0.01}), "'dt'[0] is -0.01"},
        {With("dt", {0.1, 0.10001}), "'dt'[1] is 0.10001"},
        {With("dt", {"0.01"}), "'dt'[0] is \"0.01\""},
        {With("dt", {1e-50}), "'dt'[0] is 1e-50"},
        {With("dt", {nullptr}), "'dt'[0] is null"},
        {With("taps", {0, 3, 3, 300}), "'taps'[2] is 3, not after"},
        {With("taps", {0, 6, 3}), "'taps'[2] is 3, not after"},
        {With("taps", {-1}), "'taps'[0] is -1"},
        {With("taps", {507}), "'taps'[0] is 507"},
        {With("taps", {2.5}), "'taps'[0] is 2.5"},
        {With("taps", 5), "'taps' is not an array"},
        {With("score", 2147483648ll), "'score' is 2147483648"},
        {With("score", -1), "'score' is -1"},
        {With("score", "5"), "'score' is \"5\""},
        {With("taps", J::parse("[[[[[0]]]]]")), "nested deeper"},
        {With("dt", J(RoundRecord::MAX_FRAMES + 1, 0.01)), "not 200001"},
    };
    for (const Case& c : cases) {
        auto parsed = ParseRoundRecord(c.text);
        // Stops at the first record wrongly accepted, since fetching the error from it would
        // throw.
        ASSERT_TRUE(std::holds_alternative<RoundRecordError>(parsed)) << c.mentions;
        const std::string& message = std::get<RoundRecordError>(parsed).message;
        EXPECT_NE(message.find(c.mentions), std::string::npos) << "wanted: " << c.mentions << "\ngot: " << message;
    }
}
