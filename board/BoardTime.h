#pragma once
// Calendar arithmetic in UTC for the board: days since 1970-01-01, ISO 8601 texts, weeks that
// start on Monday, and the board's clock.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace board {

using Millis = std::int64_t; // milliseconds since 1970-01-01T00:00:00Z

std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day);
std::int64_t DayOf(Millis t);
// The Monday that starts the week of `day`.
std::int64_t WeekStart(std::int64_t day);
// YYYY-MM-DD.
std::string FormatDate(std::int64_t day);
// Strictly YYYY-MM-DD with a real calendar day; no value otherwise.
std::optional<std::int64_t> ParseDate(std::string_view text);
// YYYY-MM-DDTHH:MM:SS.mmmZ.
std::string FormatInstant(Millis t);
// YYYY-MM-DDTHH:MM:SSZ (seconds, UTC); no value otherwise.
std::optional<Millis> ParseInstant(std::string_view text);

// The wall clock, or a clock that starts at a given instant and runs on from it (for tests and
// demonstrations of a day's or a week's change). Any thread.
class Clock {
public:
    explicit Clock(std::optional<Millis> startAt = std::nullopt);
    Millis Now() const;

private:
    Millis m_offset = 0;
};

} // namespace board
