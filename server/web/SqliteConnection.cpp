/*
 * Runs SQL on one SQLite connection and hands every result back as text. query takes a statement
 * from the cache in prepared, binds the parameters, steps through the rows and resets the
 * statement for its next use. The write calls are plain SQL scripts around it, and failures
 * surface as StorageError. The SqlRow accessors defined here belong to the shared interface and
 * not to this driver alone.
 */
#include <memory>
#include <unordered_map>

#include <sqlite3.h>

#include "SqlConnection.h"

namespace tiltaro::web {

// NULL reads as an empty string, so a caller that must tell them apart looks at `columns`. The
// static gives the returned reference something lasting to point to.
const std::string& SqlRow::text(std::size_t i) const {
    static const std::string empty;
    return columns.at(i) ? *columns[i] : empty;
}

// NULL and empty text give 0. Text that is no number makes std::stoll throw a standard exception,
// not a StorageError.
std::int64_t SqlRow::integer(std::size_t i) const {
    const std::string& t = text(i);
    return t.empty() ? 0 : std::stoll(t);
}

namespace {

// Opened with NOMUTEX, so SQLite does no locking for it: only one thread at a time may use an
// object.
class SqliteConnection final : public SqlConnection {
public:
    explicit SqliteConnection(const std::string& path) {
        int rc = sqlite3_open_v2(path.c_str(), &m_db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            // SQLite usually provides a handle even when opening fails; it holds the message and
            // must still be closed. The destructor does not run after a throwing constructor, so
            // that happens here.
            std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            m_db = nullptr;
            throw StorageError("cannot open SQLite database " + path + ": " + message);
        }
        // Without extended codes a step reports only the general constraint error, and query could
        // not recognise a duplicate key.
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, 10000);
        // synchronous and foreign_keys apply per connection, so each new one has to set them.
        script("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    }

    ~SqliteConnection() override {
        // Statements go first, because sqlite3_close refuses to close while any are left.
        for (auto& [sql, stmt] : m_statements) sqlite3_finalize(stmt);
        sqlite3_close(m_db);
    }

    SqlDialect dialect() const override { return SqlDialect::Sqlite; }
    bool healthy() const override { return true; }

    std::vector<SqlRow> query(std::string_view sql, std::span<const SqlParam> params) override {
        sqlite3_stmt* stmt = prepared(sql);
        // A cached statement keeps its old bindings through a reset, so both calls are needed; a
        // parameter left unbound is then NULL.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        for (std::size_t i = 0; i < params.size(); ++i) {
            int index = static_cast<int>(i + 1);
            if (auto* n = std::get_if<std::int64_t>(&params[i]))
                sqlite3_bind_int64(stmt, index, *n);
            else {
                const auto& s = std::get<std::string>(params[i]);
                // TRANSIENT makes SQLite copy the text, so the statement holds no pointer into
                // `params` after the call.
                sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()),
                                  SQLITE_TRANSIENT);
            }
        }
        std::vector<SqlRow> rows;
        for (;;) {
            int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                // Copied before the reset, which may change the connection's message.
                std::string message = sqlite3_errmsg(m_db);
                sqlite3_reset(stmt);
                if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
                    throw UniqueViolation(message);
                throw StorageError("SQLite: " + message);
            }
            SqlRow row;
            int n = sqlite3_column_count(stmt);
            row.columns.reserve(static_cast<std::size_t>(n));
            for (int c = 0; c < n; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                    row.columns.emplace_back(std::nullopt);
                } else {
                    // The text is fetched before its size, since this call may convert the value,
                    // and the byte count must match the converted form.
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    row.columns.emplace_back(
                        std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(stmt);
        return rows;
    }

    void script(std::string_view sql) override {
        char* err = nullptr;
        // sqlite3_exec needs a terminating zero, which a string_view does not promise.
        std::string text(sql);
        if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string message = err ? err : "unknown error";
            sqlite3_free(err);
            throw StorageError("SQLite: " + message);
        }
    }

    // IMMEDIATE takes the write lock up front, so concurrent writers wait
    // (busy timeout) instead of failing half-way.
    void beginWrite() override { script("BEGIN IMMEDIATE"); }
    void commit() override { script("COMMIT"); }
    // SQLite ends the transaction itself after some errors; autocommit is then on again and a
    // ROLLBACK would fail. It avoids script, which can throw.
    void rollback() noexcept override {
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

private:
    // Keyed by the exact SQL text and kept until the connection closes. Values belong in "?"
    // parameters, as each different text adds an entry for good.
    sqlite3_stmt* prepared(std::string_view sql) {
        std::string key(sql);
        auto it = m_statements.find(key);
        if (it != m_statements.end()) return it->second;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(m_db, key.c_str(), static_cast<int>(key.size()),
                               SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            throw StorageError(std::string("SQLite prepare: ") + sqlite3_errmsg(m_db));
        m_statements.emplace(std::move(key), stmt);
        return stmt;
    }

    sqlite3* m_db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
};

}  // namespace

std::unique_ptr<SqlConnection> connectSqlite(const std::string& path) {
    return std::make_unique<SqliteConnection>(path);
}

}  // namespace tiltaro::web
