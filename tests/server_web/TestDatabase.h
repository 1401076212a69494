// Settings for a throw-away database: a temporary SQLite file, or a fresh
// schema in the PostgreSQL server named by TILTARO_TEST_PG.
#pragma once

#include <optional>
#include <string>

#include "Settings.h"

namespace tiltaro::web::test {

enum class Backend { Sqlite, Postgres };
std::string backendName(Backend b);

// Null when the backend is not available here (PostgreSQL without TILTARO_TEST_PG).
std::optional<std::string> postgresConninfo();

class TestDatabase {
public:
    explicit TestDatabase(Backend backend);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Defaults for tests: cheap hashing, quiet ephemeral port, outbox in the temp dir.
    const Settings& settings() const { return m_settings; }
    Settings& settings() { return m_settings; }
    const std::string& dir() const { return m_dir; }

private:
    Backend m_backend;
    std::string m_dir;
    Settings m_settings;
};

}  // namespace tiltaro::web::test
