#pragma once
// Identifiers the game service assigned to this game. The leaderboard's is also the default of
// the setting Config::LEADERBOARD_STRING, which is what the game reports to.
#include <string>

class LeaderboardIds {
public:
    static inline const std::string leaderboard_rank{"CgkI7rXk3ZoQEAIQAQ"};
};
