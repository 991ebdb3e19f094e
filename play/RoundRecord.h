#pragma once
// The record of one round: everything its outcome depends on, so that playing it again gives the
// same score on any build of the same simulation version. One JSON object with exactly these
// keys, in this order:
//
//   {"version": TEXT, "board": TEXT, "seed": N, "dt": [S, ...], "taps": [I, ...], "score": N}
//
// version: the simulation version of the build that played it (SimulationVersion()); board: the
// leaderboard the round is reported to; seed: the seed of the round's own generator, 0..2^32-1;
// dt: the game time of every frame from READY to the frame the score was settled in (frames in
// which no game time passed are not part of the round), each in (0, 0.1] seconds; taps: the
// indices into dt of the frames in which a piece was released, increasing; score: the round's
// score as the result screen shows it. Nothing else: no saved data, no token, no settings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct RoundRecord {
    static constexpr std::size_t MAX_FRAMES = 200000;          // an hour of play at 55 frames a second
    static constexpr std::size_t MAX_BYTES = 16u << 20;        // a file of MAX_FRAMES fits with room
    static constexpr std::size_t MAX_TEXT_BYTES = 128;         // version and board
    static constexpr float MAX_DT = 0.1f;                      // the frame loop's own cap

    std::string version;
    std::string board;
    std::uint32_t seed = 0;
    std::vector<float> dt;
    std::vector<std::int64_t> taps;
    std::int32_t score = 0;
};

struct RoundRecordError {
    std::string message;
};

// The record as one line of JSON (no newline). Every frame time is written in the fewest digits
// that read back as exactly the same float.
std::string RoundRecordLine(const RoundRecord& record);

// Reads a record from outside (the engine's bounded JSON reader): malformed JSON, a missing or
// unknown key, a value of the wrong type or out of its bounds (see above; at most MAX_FRAMES
// frames, taps increasing and inside dt) gives an error naming the fault. The version is not
// checked against this build here.
std::variant<RoundRecord, RoundRecordError> ParseRoundRecord(std::string_view text);
// The same from a file: only a regular file of at most MAX_BYTES is read.
std::variant<RoundRecord, RoundRecordError> ReadRoundRecordFile(const std::string& path);
