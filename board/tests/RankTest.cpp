// Ranks over the three spans as days and weeks change (the board's clock set by --clock), the
// daily tower's board and seed, and seeds that expire.
#include "BoardTestKit.h"

#include <gmock/gmock.h>

namespace boardtest {
namespace {

struct Row {
    std::int64_t rank;
    std::string name;
    std::int64_t score;
};

std::vector<Row> Rows(const Reply& r) {
    std::vector<Row> rows;
    for (const json& s : r.body["scores"])
        rows.push_back({s["rank"], s["name"], s["score"]});
    return rows;
}

MATCHER_P(IsRows, expected, "") {
    if (arg.size() != expected.size()) return false;
    for (std::size_t i = 0; i < arg.size(); ++i)
        if (arg[i].rank != expected[i].rank || arg[i].name != expected[i].name || arg[i].score != expected[i].score)
            return false;
    return true;
}

void PrintTo(const Row& r, std::ostream* os) { *os << "{" << r.rank << ", " << r.name << ", " << r.score << "}"; }

class Players {
public:
    explicit Players(Board& b) : m_b(b) {}
    void Play(const std::string& name, int score) {
        if (!m_who.count(name)) m_who[name] = m_b.SignIn(name);
        const SignedIn& who = m_who[name];
        const Reply r = m_b.Report(who, Record(m_b.Seeds(who.token).at(0), score, score));
        ASSERT_EQ(r.status, 200) << name << " " << r.text;
        m_last = r;
    }
    const SignedIn& operator[](const std::string& name) { return m_who.at(name); }
    const Reply& last() const { return m_last; }

private:
    Board& m_b;
    std::map<std::string, SignedIn> m_who;
    Reply m_last;
};

TEST(BoardRanks, TiesShareARankAndListWhoScoredFirstInEverySpan) {
    Board b({"--clock", "2026-12-20T10:00:00Z"}); // a Sunday
    Players p(b);
    p.Play("A", 5);
    p.Play("B", 7);
    p.Play("C", 5);

    b.Start({"--clock", "2026-12-21T10:00:00Z"}); // Monday: a new day and a new week
    p.Play("A", 6);
    p.Play("D", 5);
    EXPECT_EQ(p.last().body["rank"], 3); // B 7 and A 6 are above; C's 5 ties with D's
    EXPECT_EQ(p.last().body["players"], 4);
    EXPECT_EQ(p.last().body["top_score"], 7);
    p.Play("E", 2);
    EXPECT_EQ(p.last().body["rank"], 5);

    const Client c = b.client();
    const std::string scores = "/v1/boards/" + kBoard + "/scores";
    const std::vector<Row> allTime = {{1, "B", 7}, {2, "A", 6}, {3, "C", 5}, {3, "D", 5}, {5, "E", 2}};
    const std::vector<Row> monday = {{1, "A", 6}, {2, "D", 5}, {3, "E", 2}};
    EXPECT_THAT(Rows(c.Get(scores + "?span=all")), IsRows(allTime));
    EXPECT_EQ(c.Get(scores + "?span=all").body["players"], 5);
    EXPECT_THAT(Rows(c.Get(scores + "?span=weekly")), IsRows(monday)); // Sunday was last week
    EXPECT_THAT(Rows(c.Get(scores + "?span=daily")), IsRows(monday));
    EXPECT_EQ(c.Get(scores + "?span=weekly").body["players"], 3);
    // Around a player: the window keeps the player in it, sliding at either end.
    EXPECT_THAT(Rows(c.Get(scores + "?start=player&rows=3", p["C"].token)),
                IsRows(std::vector<Row>{{2, "A", 6}, {3, "C", 5}, {3, "D", 5}}));
    EXPECT_THAT(Rows(c.Get(scores + "?start=player&rows=3", p["B"].token)),
                IsRows(std::vector<Row>{{1, "B", 7}, {2, "A", 6}, {3, "C", 5}}));
    EXPECT_THAT(Rows(c.Get(scores + "?start=player&rows=3", p["E"].token)),
                IsRows(std::vector<Row>{{3, "C", 5}, {3, "D", 5}, {5, "E", 2}}));
    EXPECT_THAT(Rows(c.Get(scores + "?start=player&span=weekly", p["B"].token)), IsRows(std::vector<Row>{}));

    b.Start({"--clock", "2026-12-22T09:00:00Z"}); // Tuesday: same week, a new day
    EXPECT_THAT(Rows(b.client().Get(scores + "?span=daily")), IsRows(std::vector<Row>{}));
    EXPECT_EQ(b.client().Get(scores + "?span=daily").body["players"], 0);
    p.Play("C", 4); // below C's best: the all-time row keeps Sunday's 5
    p.Play("F", 5);
    EXPECT_THAT(Rows(b.client().Get(scores + "?span=daily")), IsRows(std::vector<Row>{{1, "F", 5}, {2, "C", 4}}));
    EXPECT_THAT(Rows(b.client().Get(scores + "?span=weekly")),
                IsRows(std::vector<Row>{{1, "A", 6}, {2, "D", 5}, {2, "F", 5}, {4, "C", 4}, {5, "E", 2}}));
    EXPECT_THAT(Rows(b.client().Get(scores + "?span=all&rows=4")),
                IsRows(std::vector<Row>{{1, "B", 7}, {2, "A", 6}, {3, "C", 5}, {3, "D", 5}}));
    EXPECT_EQ(b.client().Get(scores + "?span=all").body["players"], 6);
}

TEST(BoardRanks, ADaysBoardTakesTheDaysSeedOnThatDayAndTheNext) {
    Board b({"--clock", "2027-03-01T23:59:00Z"});
    const SignedIn ann = b.SignIn("Ann");
    const Reply daily = b.client().Get("/v1/daily");
    ASSERT_EQ(daily.status, 200) << daily.text;
    const std::string day = daily.body["board"];
    const std::uint32_t seed = daily.body["seed"];
    EXPECT_EQ(day, kBoard + ":daily:2027-03-01");

    auto report = [&](std::uint32_t s, int score, const std::string& boardName) {
        return b.Report(ann, Record(s, score, score, "fake-taps", boardName), boardName);
    };
    // The day's seed, any number of times; the best attempt counts.
    EXPECT_EQ(report(seed, 3, day).status, 200);
    EXPECT_EQ(report(seed, 5, day).status, 200);
    const Reply lower = report(seed, 4, day);
    EXPECT_EQ(lower.status, 200);
    EXPECT_EQ(lower.body["rank"], 1);
    EXPECT_EQ(lower.body["top_score"], 5);
    EXPECT_EQ(report(seed ^ 1u, 3, day).reason(), "seed_not_issued");
    EXPECT_EQ(report(seed, 3, kBoard + ":daily:2027-03-02").reason(), "day_closed");
    EXPECT_EQ(b.CountRows("seeds"), 0); // the daily tower issues no seeds

    b.Start({"--clock", "2027-03-02T00:30:00Z"}); // a round begun before midnight ends after it
    EXPECT_EQ(report(seed, 6, day).status, 200);
    const Reply next = b.client().Get("/v1/daily");
    EXPECT_EQ(next.body["date"], "2027-03-02");
    EXPECT_NE(next.body["seed"], seed);

    b.Start({"--clock", "2027-03-03T00:30:00Z"});
    EXPECT_EQ(report(seed, 7, day).reason(), "day_closed");
    const Reply rows = b.client().Get("/v1/boards/" + day + "/scores");
    ASSERT_EQ(rows.body["scores"].size(), 1u) << rows.text;
    EXPECT_EQ(rows.body["scores"][0]["score"], 6);
}

TEST(BoardRanks, ASeedIsGoodForARoundBegunBeforeItExpired) {
    Board b({"--clock", "2027-03-01T12:00:00Z", "--seed-hours", "1"});
    const SignedIn ann = b.SignIn("Ann");
    const std::vector<std::uint32_t> seeds = b.Seeds(ann.token);

    b.Start({"--clock", "2027-03-01T13:00:10Z", "--seed-hours", "1"});
    // 30 s long, so begun before the hour was up; 2 s long, begun after it.
    EXPECT_EQ(b.Report(ann, Record(seeds[0], 3, 3, "fake-taps", kBoard, 1800)).status, 200);
    EXPECT_EQ(b.Report(ann, Record(seeds[1], 3, 3, "fake-taps", kBoard, 120)).reason(), "seed_expired");
    // Expired seeds leave the batch.
    const std::vector<std::uint32_t> fresh = b.Seeds(ann.token);
    for (std::uint32_t s : seeds)
        EXPECT_EQ(std::count(fresh.begin(), fresh.end(), s), 0);
}

} // namespace
} // namespace boardtest
