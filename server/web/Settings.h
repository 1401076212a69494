// Settings of the service: built-in defaults for local play, then a TOML file,
// then the environment (token), then command-line flags.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Crypto.h"

namespace tiltaro::web {

enum class DatabaseKind { Sqlite, Postgres };

struct MailSettings {
    std::string outboxDir = "./outbox";
    std::string smtpUrl;  // e.g. "smtps://mail.example.org:465"; empty: write to the outbox
    std::string smtpUser;
    std::string smtpPassword;
    std::string from = "Tiltaro <no-reply@localhost>";
};

struct LimitSettings {
    int loginFailuresBeforeLock = 5;
    int loginLockSeconds = 30;  // doubles with each further failure
    int loginLockMaxSeconds = 900;
    int resetCodeMinutes = 30;
    int resetCodeTries = 5;
    int resetMailIntervalSeconds = 60;  // no second code for an account sooner than this
    int sessionsPerPlayer = 10;
    int switchesCacheMillis = 1000;  // how stale getsystemvars.php may be after an admin change
    int concurrentHashes = 0;  // argon2id runs at once (each takes memlimit); 0: one per core
};

struct Settings {
    std::string listenAddress = "127.0.0.1";
    int port = 8081;
    std::string basePath = "/backend2/";
    int threads = 0;  // 0: 64; a keep-alive connection holds one while it lasts
    std::size_t maxBodyBytes = 16 * 1024;

    DatabaseKind database = DatabaseKind::Sqlite;
    std::string sqlitePath;        // empty: the per-user default
    std::string postgresConninfo;  // may hold a password: never logged
    std::string postgresSchema;    // empty: the server's default search path

    std::string token = "TK-00000000000-0";

    int groupSize = 50;
    int leagueListLength = 50;
    int countryListLength = 50;
    int globalListLength = 100;

    MailSettings mail;
    LimitSettings limits;
    HashCost hashCost = defaultHashCost();

    static HashCost defaultHashCost();
};

// The per-user database file: $XDG_DATA_HOME/tiltaro or ~/.local/share/tiltaro,
// else ./tiltaro-web.db.
std::string defaultSqlitePath();

struct CommandLine {
    Settings settings;
    std::vector<std::string> positional;  // e.g. "admin", "set-maintenance", "1"
    bool force = false;                   // admin publish-version --force
    std::optional<std::string> date;      // admin publish-version --date
    bool help = false;
};

struct SettingsResult {
    std::optional<CommandLine> value;
    std::string error;
};

// Reads --config FILE (or TILTARO_WEB_CONFIG), TILTARO_WEB_TOKEN and the flags.
SettingsResult parseCommandLine(const std::vector<std::string>& args);
// Applies one TOML document to `settings`; returns an error text or empty.
std::string applyToml(Settings& settings, const std::string& path);
std::string usageText();

}  // namespace tiltaro::web
