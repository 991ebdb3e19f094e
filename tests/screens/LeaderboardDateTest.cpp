// The leaderboard shows when each score was made in the player's own time.
#include "screens/LeaderboardPanel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Runs with the process's time zone set to `zone`, then puts the old one back.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_old;
};

} // namespace

TEST(LeaderboardDate, UtcStampsShowInLocalTimeAndBadOnesShowNothing) {
    struct Case {
        const char* zone;
        const char* stamp;
        const char* shown;
    } cases[] = {
        {"UTC0", "2024-05-01T12:34:56Z", "2024-05-01 12:34"},
        {"JST-9", "2024-05-01T20:00:00Z", "2024-05-02 05:00"}, // the next day in Tokyo
        {"EST5", "2024-01-01T03:00:00Z", "2023-12-31 22:00"},
        {"UTC0", "", ""},
        {"UTC0", "yesterday", ""},
        {"UTC0", "2024-05-01T12:34:56+09:00", ""},
    };
    for (const Case& c : cases) {
        TimeZone zone(c.zone);
        EXPECT_EQ(LeaderboardPanel::FormatDate(c.stamp), c.shown) << c.zone << " " << c.stamp;
    }
}
