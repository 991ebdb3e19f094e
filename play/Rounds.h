#pragma once
// What a round of the play scene takes from outside the scene and hands back: where its seed and
// board come from, the round's own random generator, and the record of every finished round for
// whoever wants it (the --round-record file, a board client). One per run, the App's; main thread.
#include "play/RoundRecord.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class App;
}

// How the next round is played.
struct RoundStart {
    std::uint32_t seed = 0;
    std::string board; // the leaderboard the round is reported to
    // Set when the round plays a record back: a piece is released on each of these frames
    // (counted from READY, as a record's taps are) and touches release nothing.
    std::optional<std::vector<std::int64_t>> releases;
};

class Rounds {
public:
    using Source = std::function<RoundStart()>;
    using Listener = std::function<void(const RoundRecord& record)>;

    // The current App's.
    static Rounds& Current();

    // Asked at every READY for the round about to begin. Without a source the seed is drawn from
    // the shared generator (so a seeded run repeats), the board is `board` (the run's
    // leaderboard_id) and touches release the pieces. A board client sets one that hands out the
    // seeds it was issued.
    void SetSource(Source source) { m_source = std::move(source); }
    RoundStart Next(const std::string& board);

    // The generator of the round in play, seeded from the round's seed at READY. Every draw that
    // can change how a round ends comes from here (the pieces' types, the throw of the landed
    // pieces at game over); draws that only decorate (clouds, the score's mask, the banner, house
    // ads, the bot) stay on engine::Random.
    std::mt19937& Random() { return m_random; }
    void Seed(std::uint32_t seed) { m_random.seed(seed); }

    // Listeners get every finished round's record, in the order they were added.
    int AddListener(Listener listener);
    void RemoveListener(int id);
    void Finished(const RoundRecord& record);

private:
    friend class engine::App; // made by App::Get
    Rounds() = default;

    Source m_source;
    std::mt19937 m_random;
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextId = 1;
};
