/*
 * Converts between instants in milliseconds, day numbers and ISO 8601 texts, all by integer
 * arithmetic. The day number is the meeting point: formatting splits an instant into a day and the
 * milliseconds within it, and parsing joins the two again. Divisions round down, so instants
 * before 1970 still fall on the right day. The clock adds a fixed offset to system time.
 */
#include "BoardTime.h"

#include <chrono>
#include <cstdio>

namespace board {
namespace {

// C++ division truncates towards zero, so the quotient steps down when a remainder is left and the
// signs differ: -1 by 86400000 gives -1, not 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

struct Civil {
    std::int64_t year;
    unsigned month, day;
};

// The proleptic Gregorian calendar, counted in eras of 400 years.
Civil CivilFromDays(std::int64_t z) {
    // Moves the origin to 0000-03-01. With years starting in March, the leap day is the last day
    // of a year.
    z += 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0. Day 31 of such a year gives mp = 157 / 153 = 1 and d = 31 - 31
    // + 1 = 1, so 1 April.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the next civil year.
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

// Does no bounds check: the caller must have checked the length of `s`. Signs and spaces are
// refused.
bool Digits(std::string_view s, std::size_t from, std::size_t count, unsigned& out) {
    out = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + static_cast<unsigned>(s[i] - '0');
    }
    return true;
}

unsigned DaysInMonth(std::int64_t y, unsigned m) {
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

} // namespace

std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = FloorDiv(y, 400);
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::int64_t DayOf(Millis t) { return FloorDiv(t, 86400000); }

// Day 0 gives sinceMonday = 3 and so -3, which is 1969-12-29.
std::int64_t WeekStart(std::int64_t day) {
    // 1970-01-01 was a Thursday: three days after a Monday.
    const std::int64_t sinceMonday = day + 3 - FloorDiv(day + 3, 7) * 7;
    return day - sinceMonday;
}

std::string FormatDate(std::int64_t day) {
    const Civil c = CivilFromDays(day);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(c.year), c.month, c.day);
    return buf;
}

std::optional<std::int64_t> ParseDate(std::string_view s) {
    unsigned y = 0, m = 0, d = 0;
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    if (!Digits(s, 0, 4, y) || !Digits(s, 5, 2, m) || !Digits(s, 8, 2, d)) return std::nullopt;
    // The month is checked before DaysInMonth uses it as a table index.
    if (y < 1970 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return std::nullopt;
    return DaysFromCivil(y, m, d);
}

std::string FormatInstant(Millis t) {
    const std::int64_t day = DayOf(t);
    // DayOf rounds down, so this lies in 0 to 86399999 even for a negative `t`.
    const std::int64_t ms = t - day * 86400000;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%sT%02lld:%02lld:%02lld.%03lldZ", FormatDate(day).c_str(),
                  static_cast<long long>(ms / 3600000), static_cast<long long>(ms / 60000 % 60),
                  static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
    return buf;
}

std::optional<Millis> ParseInstant(std::string_view s) {
    unsigned h = 0, mi = 0, se = 0;
    if (s.size() != 20 || s[10] != 'T' || s[13] != ':' || s[16] != ':' || s[19] != 'Z') return std::nullopt;
    const auto day = ParseDate(s.substr(0, 10));
    if (!day || !Digits(s, 11, 2, h) || !Digits(s, 14, 2, mi) || !Digits(s, 17, 2, se)) return std::nullopt;
    if (h > 23 || mi > 59 || se > 59) return std::nullopt;
    return *day * 86400000 + (h * 3600 + mi * 60 + se) * 1000LL;
}

namespace {
Millis SystemNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
} // namespace

// The offset is taken once; from then on the clock moves with the system's.
Clock::Clock(std::optional<Millis> startAt) : m_offset(startAt ? *startAt - SystemNow() : 0) {}

Millis Clock::Now() const { return SystemNow() + m_offset; }

} // namespace board
