// The PostgreSQL backend (libpq). Every statement is prepared once per connection and run with
// its parameters sent apart from the text, so nothing from outside ever becomes SQL.
#include "Database.h"

#include <libpq-fe.h>

#include <map>

namespace board {
namespace {

// Owns one libpq connection and the names of the statements prepared on it. Exec goes through
// Prepare, while the transaction commands are sent directly. Both end in Collect, which turns a
// result into rows or a failure into a DatabaseError whose kind tells InTransaction whether to try
// again.
class PostgresConnection final : public Connection {
public:
    explicit PostgresConnection(const std::string& uri) {
        m_conn = PQconnectdb(uri.c_str());
        if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
            std::string message = m_conn ? PQerrorMessage(m_conn) : "out of memory";
            // The destructor does not run when a constructor throws, so the connection is released
            // here, after its message has been copied. PQfinish accepts null.
            PQfinish(m_conn);
            m_conn = nullptr;
            while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
            throw DatabaseError(DatabaseError::Kind::Connection, "cannot connect to PostgreSQL: " + message);
        }
        // CREATE ... IF NOT EXISTS speaks NOTICEs; the board has nothing to do with them.
        PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
    }
    ~PostgresConnection() override { PQfinish(m_conn); }

    SqlResult Exec(const std::string& sql, const std::vector<SqlValue>& params) override {
        const std::string& name = Prepare(sql);
        // Owns the digits that `values` points to, so it must outlive the call below. It is sized
        // in advance because growing it could move the strings.
        std::vector<std::string> texts(params.size());
        // A null parameter keeps its null pointer here, which libpq sends as SQL NULL.
        std::vector<const char*> values(params.size(), nullptr);
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
                texts[i] = std::to_string(*n);
                values[i] = texts[i].c_str();
            } else if (const auto* s = std::get_if<std::string>(&params[i])) {
                values[i] = s->c_str();
            }
        }
        PGresult* res = PQexecPrepared(m_conn, name.c_str(), static_cast<int>(params.size()), values.data(),
                                       nullptr, nullptr, 0);
        return Collect(res);
    }

    // A reading transaction sees one snapshot, so a page's ranks and rows agree.
    void Begin(bool write) override { Simple(write ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); }
    void Commit() override { Simple("COMMIT"); }
    void Rollback() override { Simple("ROLLBACK"); }
    bool IsPostgres() const override { return true; }
    // Reads the state libpq last recorded, without asking the server.
    bool Broken() const override { return PQstatus(m_conn) != CONNECTION_OK; }

private:
    void Simple(const char* sql) { Collect(PQexec(m_conn, sql)); }

    // Names follow the map's size: s0, s1 and so on. An entry is added only once PQprepare has
    // succeeded, so a failed statement is prepared afresh next time. The returned reference stays
    // valid because map nodes do not move.
    const std::string& Prepare(const std::string& sql) {
        auto it = m_statements.find(sql);
        if (it != m_statements.end()) return it->second;
        std::string name = "s" + std::to_string(m_statements.size());
        Collect(PQprepare(m_conn, name.c_str(), sql.c_str(), 0, nullptr));
        return m_statements.emplace(sql, std::move(name)).first->second;
    }

    SqlResult Collect(PGresult* res) {
        // libpq returns null when it runs out of memory or cannot send the command, so that counts
        // as a failure.
        const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            // Copied because the field belongs to the result, which is cleared below.
            std::string state = res && PQresultErrorField(res, PG_DIAG_SQLSTATE)
                                    ? PQresultErrorField(res, PG_DIAG_SQLSTATE)
                                    : "";
            std::string message = PQerrorMessage(m_conn);
            PQclear(res);
            while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
            DatabaseError::Kind kind = DatabaseError::Kind::Other;
            // A serialisation failure or a deadlock: InTransaction rolls back and runs the body
            // again.
            if (state == "40001" || state == "40P01") kind = DatabaseError::Kind::Retry;
            if (state == "23505") kind = DatabaseError::Kind::Conflict;
            // Tested last so that a lost connection overrides Retry, and InTransaction rethrows
            // instead of repeating. Class 08 covers connection errors, and 57P01 is a shutdown by
            // the administrator.
            if (Broken() || state.rfind("08", 0) == 0 || state == "57P01") kind = DatabaseError::Kind::Connection;
            throw DatabaseError(kind, "postgresql: " + message);
        }
        SqlResult result;
        const int rows = PQntuples(res);
        const int columns = PQnfields(res);
        result.rows.reserve(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            SqlRow row;
            row.cells.reserve(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                // PQgetvalue gives an empty string for NULL, so only this test tells the two
                // apart.
                if (PQgetisnull(res, r, c)) {
                    row.cells.emplace_back();
                } else {
                    row.cells.emplace_back(std::string(PQgetvalue(res, r, c), static_cast<std::size_t>(PQgetlength(res, r, c))));
                }
            }
            result.rows.push_back(std::move(row));
        }
        const char* changed = PQcmdTuples(res);
        // The count is an empty string for commands such as BEGIN, on which stoll would throw.
        result.changes = changed && *changed ? std::stoll(changed) : 0;
        PQclear(res);
        return result;
    }

    PGconn* m_conn = nullptr;
    std::map<std::string, std::string> m_statements;
};

} // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& uri, std::size_t connections) {
    // Connects to nothing yet: the pool calls this from Take, after OpenPostgres has returned, so
    // the URI is captured by value.
    return std::make_unique<Database>([uri] { return std::make_unique<PostgresConnection>(uri); }, connections,
                                      true);
}

} // namespace board
