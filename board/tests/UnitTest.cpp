// The board's readers of outside text: names, dates and round records.
#include "BoardTime.h"
#include "Names.h"
#include "RoundRecord.h"

#include <gtest/gtest.h>

namespace {

using namespace board;

TEST(BoardNames, DisplayNamesOfTheGamesFiveLanguagesOnly) {
    for (const char* good : {"Ann", "Player1234", "José Ñ", "김민준", "さくら", "サクラ・ー", "王小明", "陳大文",
                             "Ｍｉｋｉ", "o'Neil-2_x.", "abcdefghijklmnop"})
        EXPECT_TRUE(IsValidPlayerName(good)) << good;
    // The length limit lies between the 16 letters accepted above and the 17 here. One space
    // inside a name is fine, but not two together or one at either end. The literal before "Ann"
    // is split because the A is a hex digit and would otherwise be read as part of the escape.
    for (const char* bad : {"", " ", "Ann ", " Ann", "A  B", "abcdefghijklmnopq", "Ann\x07", "Ann\n", "An\xE2\x80\x8Dn",
                            "\xE2\x80\xAE" "Ann", "Анна", "عمر", "😀", "\xC0\xAF", "\xED\xA0\x80", "Ann\xFF", "<b>", "a;b"})
        EXPECT_FALSE(IsValidPlayerName(bad)) << bad;
}

TEST(BoardNames, BoardsAreLeaderboardIdsOrTheirDays) {
    EXPECT_TRUE(ParseBoardName("CgkI7rXk3ZoQEAIQAQ"));
    const auto day = ParseBoardName("CgkI7rXk3ZoQEAIQAQ:daily:2026-12-25");
    // Both the result and its day are checked, since the next lines dereference them.
    ASSERT_TRUE(day && day->day);
    EXPECT_EQ(FormatDate(*day->day), "2026-12-25");
    EXPECT_EQ(DailyBoardName("CgkI7rXk3ZoQEAIQAQ", *day->day), "CgkI7rXk3ZoQEAIQAQ:daily:2026-12-25");
    // An id one character too short or too long fails, as do a day that does not exist (2026 is no
    // leap year) and a month without its leading zero.
    for (const char* bad : {"CgkI7rXk3ZoQEAIQA", "CgkI7rXk3ZoQEAIQAQQ", "CgkI7rXk3ZoQEAIQA-", "CgkI7rXk3ZoQEAIQAQ:daily:2026-02-29",
                            "CgkI7rXk3ZoQEAIQAQ:daily:2026-1-05", "CgkI7rXk3ZoQEAIQAQ:weekly:2026-12-21", "../etc/passwd"})
        EXPECT_FALSE(ParseBoardName(bad)) << bad;
}

TEST(BoardTime, WeeksStartOnMondayAndTextsAreIso8601Utc) {
    struct Case {
        const char* day;
        const char* monday;
    };
    // The cases include a Monday itself, a Sunday, and weeks that began in the previous year, one
    // of them before 1970.
    for (const Case& c : {Case{"2026-12-21", "2026-12-21"}, Case{"2026-12-27", "2026-12-21"}, Case{"2027-01-01", "2026-12-28"},
                          Case{"1970-01-01", "1969-12-29"}, Case{"2024-02-29", "2024-02-26"}})
        EXPECT_EQ(FormatDate(WeekStart(*ParseDate(c.day))), c.monday) << c.day;
    EXPECT_FALSE(ParseDate("2025-02-29"));
    EXPECT_FALSE(ParseDate("2025-13-01"));
    EXPECT_FALSE(ParseDate("2025-01-01x"));
    const auto t = ParseInstant("2026-12-25T23:59:58Z");
    ASSERT_TRUE(t);
    // Instants count milliseconds: 58 s plus 1500 gives 59.500, and plus 2000 passes midnight into
    // the next day.
    EXPECT_EQ(FormatInstant(*t + 1500), "2026-12-25T23:59:59.500Z");
    EXPECT_EQ(FormatDate(DayOf(*t + 2000)), "2026-12-26");
    EXPECT_FALSE(ParseInstant("2026-12-25T24:00:00Z"));
    EXPECT_FALSE(ParseInstant("2026-12-25 10:00:00"));
}

TEST(BoardRecord, TheStoredFormReadsBackToTheSameNumbers) {
    const std::string text = R"({"score":2,"taps":[0,3],"dt":[0.016666666666666666,0.1,1e-3,0.033],)"
                             R"("seed":4294967295,"board":"CgkI7rXk3ZoQEAIQAQ","version":"desktop-1"})";
    RoundRecord r;
    std::string why;
    ASSERT_TRUE(ReadRoundRecord(text, r, why)) << why;
    EXPECT_EQ(r.seed, 4294967295u);
    // Exact equality is meant: the decimal text must read to the very double that 1.0 / 60.0
    // gives.
    EXPECT_EQ(r.dt[0], 1.0 / 60.0);
    EXPECT_EQ(r.dt[2], 0.001);
    const std::string stored = WriteRoundRecord(r);
    RoundRecord again;
    ASSERT_TRUE(ReadRoundRecord(stored, again, why)) << why;
    EXPECT_EQ(again.dt, r.dt);
    // Writing must be stable, because a hash of this text stands for the round in RecordHash of
    // the fault tests.
    EXPECT_EQ(WriteRoundRecord(again), stored);
    // With position 0, rfind matches only at the start, so version must be written first although
    // the input began with score.
    EXPECT_EQ(stored.rfind(R"({"version":"desktop-1","board":)", 0), 0u) << stored;
}

} // namespace
