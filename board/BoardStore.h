#pragma once
// What the board keeps, over either backend: players (tokens kept only as hashes), the seeds
// issued to them, accepted rounds with their records, and for every board, span and period the
// best score of each player and the number of players at each score. A rank is then a sum over
// distinct scores, never a count over players. Every method is one transaction and may be called
// from any thread; nothing is kept in the process, so any number of board processes can share
// one PostgreSQL database.
#include "BoardTime.h"
#include "Database.h"
#include "RoundRecord.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace board {

enum class Span { Daily, Weekly, All };
const char* SpanName(Span span);
// The period a span's bests are kept under at time `t`: the date for a day, the Monday's date
// for a week, "all" for all time.
std::string PeriodOf(Span span, Millis t);

struct Player {
    std::int64_t id = 0;
    std::string name;
};

struct IssuedSeed {
    std::uint32_t seed = 0;
    Millis expires = 0;
};

enum class SeedCheck { Ok, NotIssued, Used, Expired };

struct RankedRound {
    std::int64_t roundId = 0;
    std::int64_t score = 0;   // the round's score
    std::int64_t rank = 0;    // of the player's best on the all-time span
    std::int64_t players = 0; // on the all-time span
    std::int64_t topScore = 0;
};

struct ScoreRow {
    std::int64_t rank = 0;
    std::int64_t playerId = 0;
    std::string name;
    std::int64_t score = 0;
    Millis made = 0;
    std::int64_t roundId = 0;
};

struct ScorePage {
    std::int64_t players = 0;
    std::vector<ScoreRow> rows;
};

class BoardStore {
public:
    // Creates the schema when the database has none; refuses (throws std::runtime_error) a
    // database whose schema is newer than this build's.
    explicit BoardStore(std::unique_ptr<Database> db);

    static constexpr int kSchemaVersion = 1;

    // Sign-in: a new player with the SHA-256 hash of their token.
    Player CreatePlayer(const std::string& tokenHash, const std::string& name, Millis now);
    std::optional<Player> FindPlayer(const std::string& tokenHash);
    void RenamePlayer(std::int64_t playerId, const std::string& name);

    // The player's unused seeds that have not expired, topped up to `batch` with new ones.
    std::vector<IssuedSeed> IssueSeeds(std::int64_t playerId, std::size_t batch, Millis now, Millis lifetime);
    // A seed is good for a round that started before it expired: `roundStart` is the report's
    // time less the round's length.
    SeedCheck CheckSeed(std::int64_t playerId, std::uint32_t seed, Millis roundStart);

    // The answer already given to this player for this very record (a report sent again).
    std::optional<RankedRound> FindRepeat(std::int64_t playerId, const std::string& recordHash);

    struct NewRound {
        std::int64_t playerId = 0;
        std::string board;
        const RoundRecord* record = nullptr;
        std::string recordText; // canonical JSON
        std::string recordHash;
        bool useSeed = false;   // regular boards: the round uses up its issued seed
        Millis now = 0;
    };
    // Stores an accepted round and the bests and counts it changes, in one transaction that is
    // committed before this returns. No value when the seed was used meanwhile (by a report
    // answered in another thread or process).
    std::optional<RankedRound> StoreRound(const NewRound& round);

    // Rows best first: from the top (`aroundPlayer` empty) or a window of `rows` around the
    // player's own row (empty when they have none in the span). No value when no round was
    // ever reported to the board.
    std::optional<ScorePage> Scores(const std::string& board, Span span, Millis now, std::size_t rows,
                                    std::optional<std::int64_t> aroundPlayer);
    std::optional<std::string> RoundRecordText(std::int64_t roundId);

    // Drops what no request can reach any more: seeds long expired, bests and counts of days
    // and weeks before the previous one.
    void Prune(Millis now);
    // A cheap statement, for the health check.
    void Ping();

    Database& database() { return *m_db; }

private:
    void CreateSchema();
    RankedRound RankOf(Connection& c, const std::string& board, std::int64_t roundId, std::int64_t score,
                       std::int64_t playerId);
    void UpdateBest(Connection& c, const std::string& board, Span span, const std::string& period,
                    std::int64_t playerId, std::int64_t score, Millis now, std::int64_t roundId);

    std::unique_ptr<Database> m_db;
};

} // namespace board
