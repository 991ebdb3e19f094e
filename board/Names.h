#pragma once
// The names the board accepts from outside: players' display names and board names.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace board {

// A display name: well-formed UTF-8 of 1 to 16 characters, each a letter or digit of the
// scripts of the game's five languages (Latin with its accented letters, Hangul, kana, Han
// ideographs, full-width Latin) or one of space - _ . ' ; no control or formatting characters,
// no space at either end and never two in a row.
bool IsValidPlayerName(std::string_view utf8);

// A leaderboard identifier: 18 ASCII letters and digits.
bool IsLeaderboardId(std::string_view text);

// A board is a leaderboard identifier, or a day's board of one: ID ":daily:" YYYY-MM-DD.
struct BoardName {
    std::string id;                     // the leaderboard identifier
    std::optional<std::int64_t> day;    // the day (days since 1970-01-01) of a daily board
};
std::optional<BoardName> ParseBoardName(std::string_view text);
std::string DailyBoardName(std::string_view id, std::int64_t day);

} // namespace board
