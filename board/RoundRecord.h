#pragma once
// A round record as the game reports it: everything that decides the round and nothing else.
//   {"version": TEXT, "board": TEXT, "seed": 0..4294967295, "dt": [seconds, ...],
//    "taps": [frame, ...], "score": N}
// dt holds every frame's time from READY to the game over, each in (0, 0.1]; taps are frame
// indices into dt, strictly increasing. The board keeps the record in the canonical form that
// WriteRoundRecord gives, which every replayer reads back to the same numbers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace board {

struct RoundRecord {
    std::string version;
    std::string board;
    std::uint32_t seed = 0;
    std::vector<double> dt;
    std::vector<std::uint32_t> taps;
    std::int64_t score = 0;

    // The round's length in game seconds (the sum of dt).
    double Seconds() const;
};

struct RecordLimits {
    static constexpr std::size_t kMaxFrames = 200000;
    static constexpr std::int64_t kMaxScore = 1000000;
    static constexpr std::size_t kMaxVersionLength = 128;
    static constexpr double kMaxFrameSeconds = 0.1;
};

// Reads a record; false with a reason for the player when it is not exactly such an object.
bool ReadRoundRecord(std::string_view body, RoundRecord& out, std::string& why);
std::string WriteRoundRecord(const RoundRecord& record);

// A simulation version: 1 to 128 printable ASCII characters other than space, '"', '\' and '='.
bool IsValidVersion(std::string_view text);

} // namespace board
