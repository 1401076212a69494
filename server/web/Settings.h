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
    // Failed logins from a device the account does not know are counted per client address
    // and name: after a few, that address waits before it may try that name again, the pause
    // doubling. A device that has signed in to the account before counts on its own.
    int loginFailuresBeforeLock = 3;
    int loginLockSeconds = 2;
    int loginLockMaxSeconds = 900;
    int loginAddressFailuresBeforeLock = 30;  // one address trying many names
    int loginPrefixFailuresBeforeLock = 100;  // one /24 or /64 trying many names
    // All unknown devices together against one name; known devices never wait for these.
    int loginNameFailuresBeforeLock = 10;
    int loginNameLockSeconds = 60;
    int loginNameLockMaxSeconds = 3600;
    int devicesPerPlayer = 20;  // devices an account remembers, the most recently used
    int resetCodeMinutes = 30;
    int resetCodeTries = 5;
    // Wrong reset codes: per account and client address, per address and per /24 or /64 over
    // all accounts (each then pauses that client), and per account and day from devices it
    // does not know (then those wait for the next day).
    int resetFailuresPerAccountAndAddress = 5;
    int resetFailuresPerAddress = 10;
    int resetFailuresPerPrefix = 30;
    int resetFailuresPerDay = 50;
    int resetMailIntervalSeconds = 60;  // an untried code is not sent again sooner than this
    // register.php tries, taken or not, per client address and per /24 or /64; then that
    // client waits an hour, doubling up to a day.
    int registerTriesPerAddress = 10;
    int registerTriesPerPrefix = 30;
    int sessionsPerPlayer = 10;
    int sessionIdleSeconds = 7 * 86400;
    int sessionLifetimeSeconds = 30 * 86400;
    int switchesCacheMillis = 1000;  // how stale getsystemvars.php may be after an admin change
    int listsCacheMillis = 1000;     // how stale the league and global lists may be
    int ranksCacheMillis = 60000;    // how stale the others' ratings behind login ranks may be
    int concurrentHashes = 0;        // argon2id runs at once (each holds memlimit); 0: one per core
    int hashQueue = 0;        // hashes waiting beyond those; then 503. 0: four per running hash
    int hashesPerClient = 2;  // requests of one client address hashing or waiting to hash at once
    int matchIntervalSeconds = 110;  // a player reports at most one match per match length
    int botMatchesPerDay = 100;      // reports against the bot or a guest; 0: no ceiling
    int ratingClaimSeconds = 300;    // a win raises the rating only this soon after it was stored
    int ratingWaitMillis =
        10000;  // an increase sent before its match report waits this long for it
    int ticketLifetimeSeconds = 1800;
    int roomProofSeconds = 300;  // how long an account proof for the room service holds
};

struct HttpSettings {
    int ioThreads = 0;               // event loops; 0: one per core, at most 8
    int queue = 4096;                // requests waiting for a worker; then 503
    int headerTimeoutMillis = 5000;  // request line and headers, in total
    int bodyTimeoutMillis = 5000;
    int keepAliveIdleMillis = 30000;
    int writeTimeoutMillis = 10000;
    int maxConnections = 10000;
    int maxConnectionsPerClient = 64;
    // Peers (a proxy such as nginx) whose X-Real-IP header names the client;
    // they are exempt from the per-client connection cap.
    std::vector<std::string> trustedProxies;
};

struct Settings {
    std::string listenAddress = "127.0.0.1";
    int port = 8081;
    std::string basePath = "/backend2/";
    int threads = 0;  // storage workers; 0: 64 (writes wait for their group commit there)
    std::size_t maxBodyBytes = std::size_t{16} * 1024;
    HttpSettings http;

    DatabaseKind database = DatabaseKind::Sqlite;
    std::string sqlitePath;        // empty: the per-user default
    std::string postgresConninfo;  // may hold a password: never logged
    std::string postgresSchema;    // empty: the server's default search path

    std::string token = "TK-00000000000-0";
    // Token of the room service's calls under servicePath; empty: those calls are off.
    std::string serviceToken;
    std::string servicePath = "/service/v1/";
    // Ed25519 seed (64 hex characters) that signs the room service's account proofs; empty: off.
    std::string roomProofKey;

    int groupSize = 50;
    int leagueListLength = 50;
    int countryListLength = 50;
    int globalListLength = 100;

    MailSettings mail;
    LimitSettings limits;
    HashCost hashCost = defaultHashCost();

    static HashCost defaultHashCost();
};

// Storage worker threads.
inline int workerThreads(const Settings& s) { return s.threads > 0 ? s.threads : 64; }
// Event loops, one thread each.
int ioThreads(const Settings& s);
// Database connections: one per worker and per event loop.
inline int databaseConnections(const Settings& s) { return workerThreads(s) + ioThreads(s); }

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
std::string applyTomlText(Settings& settings, std::string_view text, const std::string& sourceName);
std::string usageText();

}  // namespace tiltaro::web
