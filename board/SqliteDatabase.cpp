// The SQLite backend: one file in the data folder, in WAL mode with synchronous=FULL, so a
// committed round survives a killed process and a power cut. Readers run beside the one writer.
#include "Database.h"

#include <sqlite3.h>

#include <map>
#include <memory>
#include <mutex>

namespace board {
namespace {

// $1 -> ?1: the statements are written for PostgreSQL; SQLite takes numbered ?N the same way.
std::string ToSqlitePlaceholders(const std::string& sql) {
    std::string out = sql;
    // The swap takes a $ anywhere in the text, so a statement must not hold one inside a string
    // literal. "score > $2" becomes "score > ?2", and the number still picks the parameter.
    for (char& c : out)
        if (c == '$') c = '?';
    return out;
}

class SqliteConnection final : public Connection {
public:
    // `writer` is shared by the connections of one database: SQLite has one writer at a time,
    // and waiting on a lock in the process is fair and prompt where SQLite's busy handler
    // sleeps and retries.
    SqliteConnection(const std::string& path, std::shared_ptr<std::mutex> writer) : m_writer(std::move(writer)) {
        int rc = sqlite3_open_v2(path.c_str(), &m_db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
            sqlite3_close(m_db);
            m_db = nullptr;
            throw DatabaseError(DatabaseError::Kind::Connection, "cannot open " + path + ": " + message);
        }
        sqlite3_busy_timeout(m_db, 10000);
        Exec("PRAGMA journal_mode=WAL", {});
        // WAL mode stays with the file, but synchronous and foreign_keys belong to the connection,
        // so each new connection sets them again.
        Exec("PRAGMA synchronous=FULL", {});
        Exec("PRAGMA foreign_keys=ON", {});
    }
    ~SqliteConnection() override {
        // The statements go first: sqlite3_close refuses with SQLITE_BUSY while a prepared
        // statement of the connection is left.
        for (auto& [sql, stmt] : m_statements)
            sqlite3_finalize(stmt);
        sqlite3_close(m_db);
    }

    SqlResult Exec(const std::string& sql, const std::vector<SqlValue>& params) override {
        sqlite3_stmt* stmt = Prepare(sql);
        sqlite3_reset(stmt);
        // A reset keeps the values bound before, and the statement is reused, so a parameter left
        // out this time would carry an old value.
        sqlite3_clear_bindings(stmt);
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int index = static_cast<int>(i + 1);
            int rc = SQLITE_OK;
            if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
                rc = sqlite3_bind_int64(stmt, index, *n);
            } else if (const auto* s = std::get_if<std::string>(&params[i])) {
                // SQLITE_TRANSIENT makes SQLite copy the text. The cached statement keeps its
                // bindings after this call, when the caller's string may be gone.
                rc = sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
            } else {
                rc = sqlite3_bind_null(stmt, index);
            }
            if (rc != SQLITE_OK) Fail(rc);
        }
        SqlResult result;
        const int columns = sqlite3_column_count(stmt);
        for (;;) {
            int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                // The statement stays in the cache, so it is reset before the throw; the reset
                // leaves the error message for Fail to read.
                sqlite3_reset(stmt);
                Fail(rc);
            }
            SqlRow row;
            row.cells.reserve(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                    row.cells.emplace_back();
                } else {
                    // The text is asked for before its length, because the conversion to text
                    // settles the byte count. A number comes back as text too, 42 as "42".
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    row.cells.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
                }
            }
            result.rows.push_back(std::move(row));
        }
        // SQLite counts the rows of the latest INSERT, UPDATE or DELETE, so after a SELECT this is
        // still the figure of an earlier write.
        result.changes = sqlite3_changes64(m_db);
        sqlite3_reset(stmt);
        return result;
    }

    void Begin(bool write) override {
        if (!write) return Exec("BEGIN DEFERRED", {}), void();
        // The lock is held in a local first: when BEGIN IMMEDIATE throws, it is released on the
        // way out. On success it moves to m_writing and stays until EndWrite, which must run in
        // this same thread, as a std::mutex asks.
        std::unique_lock lock(*m_writer);
        Exec("BEGIN IMMEDIATE", {});
        m_writing = std::move(lock);
    }
    void Commit() override {
        Exec("COMMIT", {});
        EndWrite();
    }
    void Rollback() override {
        // SQLite ends a transaction by itself on some errors, and a ROLLBACK would then fail. The
        // lock is given back in that case too.
        if (!sqlite3_get_autocommit(m_db)) Exec("ROLLBACK", {});
        EndWrite();
    }
    bool IsPostgres() const override { return false; }
    bool Broken() const override { return false; }

private:
    sqlite3_stmt* Prepare(const std::string& sql) {
        // The key is the text as the caller wrote it, with its $ signs. Entries stay until the
        // connection closes, so values belong in parameters, not in the SQL.
        auto it = m_statements.find(sql);
        if (it != m_statements.end()) return it->second;
        const std::string text = ToSqlitePlaceholders(sql);
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v3(m_db, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                                    &stmt, nullptr);
        if (rc != SQLITE_OK) Fail(rc);
        m_statements.emplace(sql, stmt);
        return stmt;
    }

    [[noreturn]] void Fail(int rc) {
        const int primary = rc & 0xff;
        DatabaseError::Kind kind = DatabaseError::Kind::Other;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) kind = DatabaseError::Kind::Retry;
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) kind = DatabaseError::Kind::Conflict;
        throw DatabaseError(kind, std::string("sqlite: ") + sqlite3_errmsg(m_db));
    }

    void EndWrite() {
        if (m_writing.owns_lock()) m_writing.unlock();
        m_writing = {};
    }

    sqlite3* m_db = nullptr;
    std::map<std::string, sqlite3_stmt*> m_statements;
    std::shared_ptr<std::mutex> m_writer;
    // Declared after m_writer, so it is destroyed first and can still unlock the mutex.
    std::unique_lock<std::mutex> m_writing;
};

} // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path, std::size_t connections) {
    auto writer = std::make_shared<std::mutex>();
    // The lambda hands the same mutex to each connection it makes; a second OpenSqlite on the same
    // path would have a mutex of its own.
    return std::make_unique<Database>([path, writer] { return std::make_unique<SqliteConnection>(path, writer); },
                                      connections, false);
}

} // namespace board
