// One database connection with positional parameters ("?") and text results.
// The two drivers (SQLite, libpq) differ only behind this interface.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Storage.h"

namespace tiltaro::web {

using SqlParam = std::variant<std::int64_t, std::string>;

struct SqlRow {
    std::vector<std::optional<std::string>> columns;
    const std::string& text(std::size_t i) const;
    std::int64_t integer(std::size_t i) const;
};

enum class SqlDialect { Sqlite, Postgres };

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    virtual SqlDialect dialect() const = 0;
    // False once the server has dropped the connection; the pool then reconnects.
    virtual bool healthy() const = 0;
    // Runs one statement; throws StorageError. A unique-key violation throws
    // UniqueViolation so that callers can tell duplicates apart.
    virtual std::vector<SqlRow> query(std::string_view sql, std::span<const SqlParam> params) = 0;
    virtual void script(std::string_view sql) = 0;  // several statements, no parameters
    virtual void beginWrite() = 0;
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;
};

struct UniqueViolation : StorageError {
    using StorageError::StorageError;
};

std::unique_ptr<SqlConnection> connectSqlite(const std::string& path);
std::unique_ptr<SqlConnection> connectPostgres(const std::string& conninfo,
                                               const std::string& schema);

}  // namespace tiltaro::web
