#pragma once
// The board's storage seen through one small interface: a connection that runs SQL with bound
// parameters, and a pool of them. Two backends implement it: SQLite (one file, the default) and
// PostgreSQL (libpq, for several board processes on one database). The SQL is written once, with
// PostgreSQL's $1, $2, ... placeholders; the SQLite backend reads them as ?1, ?2, ....
// A connection is used by one thread at a time; the pool hands them out to any thread.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace board {

using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;

struct SqlRow {
    std::vector<std::optional<std::string>> cells;

    bool IsNull(std::size_t i) const { return !cells.at(i).has_value(); }
    const std::string& Text(std::size_t i) const;
    std::int64_t Int(std::size_t i) const;
};

struct SqlResult {
    std::vector<SqlRow> rows;
    std::int64_t changes = 0; // rows changed by an INSERT, UPDATE or DELETE
};

class DatabaseError : public std::runtime_error {
public:
    enum class Kind {
        Other,
        Retry,      // serialisation failure, deadlock, busy: the whole transaction may run again
        Conflict,   // a unique key already held
        Connection, // the connection is gone; it is not put back into the pool
    };
    DatabaseError(Kind kind, const std::string& what) : std::runtime_error(what), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

class Connection {
public:
    virtual ~Connection() = default;
    // Runs one statement. Throws DatabaseError.
    virtual SqlResult Exec(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
    // A write transaction takes the writer's lock at once on SQLite (BEGIN IMMEDIATE), so two
    // writers never deadlock on an upgrade; PostgreSQL locks rows as they are touched.
    virtual void Begin(bool write) = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool IsPostgres() const = 0;
    virtual bool Broken() const = 0;
};

class Database {
public:
    using Factory = std::function<std::unique_ptr<Connection>()>;

    // At most `size` connections are open at once; Lease waits for a free one.
    Database(Factory factory, std::size_t size, bool postgres);

    class Lease {
    public:
        Lease(Database& db, std::unique_ptr<Connection> c) : m_db(&db), m_c(std::move(c)) {}
        Lease(Lease&&) = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        Connection& operator*() { return *m_c; }
        Connection* operator->() { return m_c.get(); }

    private:
        Database* m_db;
        std::unique_ptr<Connection> m_c;
    };
    Lease Take();
    bool IsPostgres() const { return m_postgres; }

    // Runs `body` in a transaction and commits; rolls back on any exception and rethrows it.
    // A transaction that failed with DatabaseError::Kind::Retry runs again (a few times).
    template <class F> auto InTransaction(bool write, F&& body) -> decltype(body(std::declval<Connection&>()));

private:
    void Give(std::unique_ptr<Connection> c);

    Factory m_factory;
    std::size_t m_size;
    bool m_postgres;
    std::mutex m_mutex;
    std::condition_variable m_free;
    std::vector<std::unique_ptr<Connection>> m_idle;
    std::size_t m_open = 0;
};

template <class F> auto Database::InTransaction(bool write, F&& body) -> decltype(body(std::declval<Connection&>())) {
    for (int attempt = 1;; ++attempt) {
        Lease c = Take();
        try {
            c->Begin(write);
            if constexpr (std::is_void_v<decltype(body(*c))>) {
                body(*c);
                c->Commit();
                return;
            } else {
                auto result = body(*c);
                c->Commit();
                return result;
            }
        } catch (const DatabaseError& e) {
            if (!c->Broken()) {
                try {
                    c->Rollback();
                } catch (const DatabaseError&) {
                }
            }
            if (e.kind() != DatabaseError::Kind::Retry || attempt >= 5) throw;
        } catch (...) {
            if (!c->Broken()) {
                try {
                    c->Rollback();
                } catch (const DatabaseError&) {
                }
            }
            throw;
        }
    }
}

// Opens the board's SQLite file (WAL, synchronous=FULL: a commit is on disk before it returns).
std::unique_ptr<Database> OpenSqlite(const std::string& path, std::size_t connections);
// Connects to PostgreSQL with a libpq connection URI.
std::unique_ptr<Database> OpenPostgres(const std::string& uri, std::size_t connections);

} // namespace board
