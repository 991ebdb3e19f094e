/*
 * Marks otherwise default score data as valid before answering, so the caller reads an empty
 * board, not a failed load.
 */
#include "engine/sdk/GameServicesOffline.h"

namespace engine {

void GameServicesOffline::LoadScores(const std::string&, LeaderboardStart, int, LeaderboardCollection,
                                     LeaderboardTimeSpan, ScoresCallback callback) {
    LeaderboardScoreData empty;
    empty.valid = true;
    if (callback) callback(empty);
}

} // namespace engine
