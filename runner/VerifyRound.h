#pragma once
// --verify-round FILE: plays a round record again and tells the score its round reaches, so that a
// board can accept only rounds it has seen played. The round runs in the game's own scenes, headless
// and as fast as the machine goes: no window, no sound, no data folder (nothing is saved), no
// network and no content (every service that would write or reach out is an inert one), and no
// trace unless asked. The play scene is started on the record's frame 0, plays its seed and board,
// the record's frame times one by one, and releases a piece on the record's taps alone; the round
// ends where its score is settled (see PlayScene). A record of another simulation version is
// refused, never guessed at.
#include "play/RoundRecord.h"

#include <cstdint>
#include <string>
#include <variant>

struct Options;

struct VerifiedRound {
    std::int32_t score = 0;
    std::int64_t frames = 0; // frames played until the score was settled
};

struct VerifyError {
    std::string message;
    int exitCode = 2; // 2: the record itself; 1: this machine (its assets)
};

// Plays `record` in this process, whatever its version, with the assets of `assetDir`. It makes
// an App of its own: none may exist while it runs.
std::variant<VerifiedRound, VerifyError> VerifyRound(const RoundRecord& record, const std::string& assetDir);

// The command: reads and checks the file, plays it and prints {"version": V, "score": N} on
// standard output (exit code 0), or a message on standard error (exit code 2 for a bad record).
int RunVerifyRound(const Options& options);
