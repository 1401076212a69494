/*
 * Implements SqlConnection on one libpq connection. query turns a statement into a named prepared
 * statement on first use, keeps that name in m_statements, and runs it with all parameters sent as
 * text; script sends plain SQL, which the transaction methods use as well. Results from both go
 * through check, which turns a failure into an exception while a unique_ptr frees the result.
 * Prepared names exist only in their own server session, so the map lives and dies with the
 * connection.
 */
#include <memory>
#include <unordered_map>

#include <libpq-fe.h>

#include "SqlConnection.h"

namespace tiltaro::web {
namespace {

// "?" placeholders become "$1", "$2", ...; our statements hold no literal '?'.
std::string numberPlaceholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int n = 0;
    for (char c : sql) {
        // For example, "a = ? AND b = ?" becomes "a = $1 AND b = $2".
        if (c == '?') {
            out.push_back('$');
            out += std::to_string(++n);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string quoteIdentifier(PGconn* conn, const std::string& name) {
    // Adds the surrounding quotes and doubles any inside the name. The result is libpq's memory
    // and must go back through PQfreemem.
    char* q = PQescapeIdentifier(conn, name.c_str(), name.size());
    if (!q) throw StorageError("PostgreSQL: bad schema name");
    std::string out(q);
    PQfreemem(q);
    return out;
}

class PostgresConnection final : public SqlConnection {
public:
    PostgresConnection(const std::string& conninfo, const std::string& schema) {
        m_conn = PQconnectdb(conninfo.c_str());
        if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
            // Copied before PQfinish, which frees the connection and its message. The destructor
            // does not run when a constructor throws, so the connection is closed here.
            std::string message = m_conn ? PQerrorMessage(m_conn) : "out of memory";
            PQfinish(m_conn);
            m_conn = nullptr;
            // libpq's message names host and user but never the password.
            throw StorageError("cannot connect to PostgreSQL: " + message);
        }
        script("SET synchronous_commit = on; SET client_min_messages = warning;");
        if (!schema.empty()) {
            std::string id = quoteIdentifier(m_conn, schema);
            script("CREATE SCHEMA IF NOT EXISTS " + id + "; SET search_path TO " + id + ";");
        }
    }

    ~PostgresConnection() override { PQfinish(m_conn); }

    SqlDialect dialect() const override { return SqlDialect::Postgres; }
    bool healthy() const override { return PQstatus(m_conn) == CONNECTION_OK; }

    std::vector<SqlRow> query(std::string_view sql, std::span<const SqlParam> params) override {
        const std::string& name = prepared(sql, static_cast<int>(params.size()));
        std::vector<std::string> storage;
        // Needed for correctness, not just speed: `values` holds pointers into these strings, and
        // a growing vector would move short ones and leave the pointers dangling.
        storage.reserve(params.size());
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (const auto& p : params) {
            if (auto* n = std::get_if<std::int64_t>(&p))
                storage.push_back(std::to_string(*n));
            else
                storage.push_back(std::get<std::string>(p));
            values.push_back(storage.back().c_str());
            lengths.push_back(static_cast<int>(storage.back().size()));
        }
        // The null format array marks every parameter as text, and the final 0 asks for text
        // results.
        PGresult* res = PQexecPrepared(m_conn, name.c_str(), static_cast<int>(params.size()),
                                       values.data(), lengths.data(), nullptr, 0);
        auto guard = std::unique_ptr<PGresult, decltype(&PQclear)>(res, &PQclear);
        check(res);
        std::vector<SqlRow> rows;
        int nrows = PQntuples(res);
        int ncols = PQnfields(res);
        rows.reserve(static_cast<std::size_t>(nrows));
        for (int r = 0; r < nrows; ++r) {
            SqlRow row;
            for (int c = 0; c < ncols; ++c) {
                // PQgetvalue gives an empty string for NULL as well, so only this test tells the
                // two apart.
                if (PQgetisnull(res, r, c))
                    row.columns.emplace_back(std::nullopt);
                else
                    row.columns.emplace_back(std::string(
                        PQgetvalue(res, r, c), static_cast<std::size_t>(PQgetlength(res, r, c))));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    void script(std::string_view sql) override {
        // PQexec needs a closing NUL, which a string_view does not promise. It accepts several
        // statements separated by semicolons.
        std::string text(sql);
        PGresult* res = PQexec(m_conn, text.c_str());
        auto guard = std::unique_ptr<PGresult, decltype(&PQclear)>(res, &PQclear);
        check(res);
    }

    void beginWrite() override { script("BEGIN"); }
    void commit() override { script("COMMIT"); }
    void rollback() noexcept override {
        // Does nothing outside a transaction. The result is dropped unchecked, as check could
        // throw and this method is noexcept.
        if (PQtransactionStatus(m_conn) != PQTRANS_IDLE) PQclear(PQexec(m_conn, "ROLLBACK"));
    }

private:
    void check(PGresult* res) {
        // A null result means libpq could not even build one, so the message then comes from the
        // connection.
        ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return;
        std::string message = res ? PQresultErrorMessage(res) : PQerrorMessage(m_conn);
        const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        // 23505 is PostgreSQL's unique_violation, given its own type so that callers can tell a
        // duplicate from other failures.
        if (state && std::string_view(state) == "23505") throw UniqueViolation(message);
        throw StorageError("PostgreSQL: " + message);
    }

    const std::string& prepared(std::string_view sql, int nparams) {
        std::string key(sql);
        auto it = m_statements.find(key);
        if (it != m_statements.end()) return it->second;
        // Names run s0, s1 and so on with the map's size. An entry is added only after check
        // passes, so a failed prepare leaves its name free for the next one.
        std::string name = "s" + std::to_string(m_statements.size());
        std::string text = numberPlaceholders(sql);
        PGresult* res = PQprepare(m_conn, name.c_str(), text.c_str(), nparams, nullptr);
        auto guard = std::unique_ptr<PGresult, decltype(&PQclear)>(res, &PQclear);
        check(res);
        return m_statements.emplace(std::move(key), std::move(name)).first->second;
    }

    PGconn* m_conn = nullptr;
    std::unordered_map<std::string, std::string> m_statements;
};

}  // namespace

std::unique_ptr<SqlConnection> connectPostgres(const std::string& conninfo,
                                               const std::string& schema) {
    return std::make_unique<PostgresConnection>(conninfo, schema);
}

}  // namespace tiltaro::web
