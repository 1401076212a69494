/*
 * Gives each test its own folder and settings, and removes them again afterwards. The constructor
 * only prepares names and limits; it creates neither the SQLite file nor the schema. The
 * destructor drops the schema, if one was made, and then deletes the folder.
 */
#include "TestDatabase.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include <sodium.h>
#include <unistd.h>

#include "Crypto.h"
#include "Log.h"
#include "SqlConnection.h"

namespace tiltaro::web::test {

std::string backendName(Backend b) { return b == Backend::Sqlite ? "Sqlite" : "Postgres"; }

// A variable that is set but empty counts as unset.
std::optional<std::string> postgresConninfo() {
    const char* env = std::getenv("TILTARO_TEST_PG");
    if (!env || !*env) return std::nullopt;
    return std::string(env);
}

TestDatabase::TestDatabase(Backend backend) : m_backend(backend) {
    static std::atomic<int> counter{0};
    initCrypto();
    log::setMinimumLevel(log::Level::Error);
    // The process id separates parallel test programs, the counter separates instances within one,
    // and random digits guard against leftovers of a reused process id.
    std::string unique =
        std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" + randomDigits(6);
    m_dir = (std::filesystem::temp_directory_path() / ("tiltaro-web-test-" + unique)).string();
    std::filesystem::create_directories(m_dir);

    m_settings.port = 0;
    m_settings.threads = 4;
    m_settings.limits.switchesCacheMillis = 0;
    m_settings.limits.listsCacheMillis = 0;
    m_settings.limits.ranksCacheMillis = 0;
    m_settings.hashCost = {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    m_settings.mail.outboxDir = m_dir + "/outbox";
    if (backend == Backend::Sqlite) {
        m_settings.database = DatabaseKind::Sqlite;
        m_settings.sqlitePath = m_dir + "/test.db";
    } else {
        m_settings.database = DatabaseKind::Postgres;
        m_settings.postgresConninfo = postgresConninfo().value_or("");
        m_settings.postgresSchema = "t_" + unique;
    }
}

TestDatabase::~TestDatabase() {
    if (m_backend == Backend::Postgres) {
        // A destructor must not throw, so a server that cannot be reached just leaves the schema
        // behind.
        try {
            auto c = connectPostgres(m_settings.postgresConninfo, "");
            c->script("DROP SCHEMA IF EXISTS " + m_settings.postgresSchema + " CASCADE");
        } catch (const std::exception&) {}
    }
    // The error_code overload reports failure without throwing.
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

}  // namespace tiltaro::web::test
