/*
 * Builds the service's settings by laying four sources over each other: built-in defaults, a TOML
 * file, environment variables and command line flags, each overriding the one before.
 * parseCommandLine drives this order and calls applyToml for the file, whose keys are copied one
 * by one by two small readers. Only the merged result is range-checked, so a bad value that a
 * later source replaces does no harm. Failures travel as message strings in which empty means
 * success, and a failed parse returns no settings at all.
 */
#include "Settings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include <sodium.h>
#include <toml++/toml.h>

#include "RoomProof.h"
#include "Validation.h"

namespace tiltaro::web {
namespace {

// Copies one integer if its key exists; a missing key leaves the default in place. On a bad value
// the target also stays as it was and the error text is set, replacing any earlier one.
template <class T>
void readInt(const toml::table& t, std::string_view section, std::string_view key, T& out,
             std::string& error) {
    auto node = t[section][key];
    if (!node) return;
    // Only a TOML integer: toml++ would convert a float to an integer without a range check.
    auto* v = node.as_integer();
    // The order matters: the pointer is tested first, then the sign, so the cast to unsigned only
    // sees non-negative values. For an int target 3000000000 is refused, because it is above
    // 2147483647 and would not survive the final cast.
    if (!v || v->get() < 0 ||
        static_cast<std::uint64_t>(v->get()) > std::numeric_limits<T>::max()) {
        error = "setting " + std::string(section) + "." + std::string(key) +
                " must be a non-negative integer of a sensible size";
        return;
    }
    out = static_cast<T>(v->get());
}

// The counterpart for texts, with the same rule for missing keys. An empty text is a value too and
// overwrites the default.
void readText(const toml::table& t, std::string_view section, std::string_view key,
              std::string& out, std::string& error) {
    auto node = t[section][key];
    if (!node) return;
    auto v = node.value<std::string>();
    if (!v) {
        error = "setting " + std::string(section) + "." + std::string(key) + " must be a text";
        return;
    }
    out = *v;
}

// Returns the message for the first rule broken, or an empty string. The readers only ensure that
// a number fits its type, so limits with a meaning belong here: port 70000 fits an int and is
// stopped by this function.
std::string checkRanges(const Settings& s) {
    if (s.port < 0 || s.port > 65535) return "port must be 0 to 65535";
    if (s.groupSize < 1) return "league.group_size must be at least 1";
    if (s.leagueListLength < 1 || s.countryListLength < 1 || s.globalListLength < 1)
        return "list lengths must be at least 1";
    // The empty test must come first, since front and back are undefined on an empty string. A
    // lone slash is allowed.
    if (s.basePath.empty() || s.basePath.front() != '/' || s.basePath.back() != '/')
        return "server.base_path must start and end with '/'";
    if (s.maxBodyBytes < 256) return "server.max_body_bytes must be at least 256";
    if (s.limits.resetCodeTries < 1) return "limits.reset_code_tries must be at least 1";
    if (s.limits.sessionsPerPlayer < 1) return "limits.sessions_per_player must be at least 1";
    if (s.limits.loginFailuresBeforeLock < 1 || s.limits.loginAddressFailuresBeforeLock < 1 ||
        s.limits.loginPrefixFailuresBeforeLock < 1 || s.limits.loginNameFailuresBeforeLock < 1 ||
        s.limits.resetFailuresPerDay < 1 || s.limits.resetFailuresPerAccountAndAddress < 1 ||
        s.limits.resetFailuresPerAddress < 1 || s.limits.resetFailuresPerPrefix < 1 ||
        s.limits.hashesPerClient < 1 || s.limits.registerTriesPerAddress < 1 ||
        s.limits.registerTriesPerPrefix < 1 || s.limits.devicesPerPlayer < 1)
        return "the failure limits must be at least 1";
    // The maximum is compared with the first pause, so a first pause of 30 s with a maximum of 20
    // s is refused.
    if (s.limits.loginLockSeconds < 1 || s.limits.loginLockMaxSeconds < s.limits.loginLockSeconds ||
        s.limits.loginNameLockSeconds < 1 ||
        s.limits.loginNameLockMaxSeconds < s.limits.loginNameLockSeconds)
        return "login pauses must be at least 1 s, and each maximum at least its first pause";
    if (s.limits.sessionIdleSeconds < 60 || s.limits.sessionLifetimeSeconds < 60)
        return "session lifetimes must be at least 60 seconds";
    if (s.http.headerTimeoutMillis < 1 || s.http.bodyTimeoutMillis < 1 ||
        s.http.keepAliveIdleMillis < 1 || s.http.writeTimeoutMillis < 1)
        return "the server timeouts must be at least 1 ms";
    if (s.http.maxConnections < 1 || s.http.maxConnectionsPerClient < 1 || s.http.queue < 1)
        return "server.max_connections, max_connections_per_client and queue must be at least 1";
    // An empty service token means the room service's calls are off, so it skips both token
    // checks. Otherwise equal tokens would let the game's token open those calls as well.
    if (!s.serviceToken.empty() && s.serviceToken == s.token)
        return "the room service's token must differ from the game's token";
    if (!s.serviceToken.empty() && s.serviceToken.size() < 32)
        return "the room service's token must be at least 32 characters (or empty: calls off)";
    // At least two characters are needed here, so unlike the base path this one cannot be a lone
    // slash.
    if (s.servicePath.size() < 2 || s.servicePath.front() != '/' || s.servicePath.back() != '/' ||
        s.servicePath == s.basePath)
        return "server.service_path must start and end with '/' and differ from base_path";
    // The key is parsed once as a trial and the signer thrown away, so a malformed key stops the
    // start and does not surface at the first proof. An empty key is accepted.
    if (!s.roomProofKey.empty() && !RoomProofSigner::fromSeedHex(s.roomProofKey))
        return "the room proof key must be 64 hex characters (a 32-byte Ed25519 seed); "
               "tiltaro-web admin new-room-proof-key makes one";
    if (s.limits.roomProofSeconds < 10) return "limits.room_proof_seconds must be at least 10";
    // libsodium refuses to hash below these minimums, so without this check each password hash
    // would fail at run time.
    if (s.hashCost.opsLimit < crypto_pwhash_OPSLIMIT_MIN ||
        s.hashCost.memLimit < crypto_pwhash_MEMLIMIT_MIN)
        return "hash.opslimit or hash.memlimit below the library minimum";
    return {};
}

}  // namespace

HashCost Settings::defaultHashCost() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

// A positive setting is used as it is, without the upper bound of 8. Otherwise the core count
// decides: 32 cores give 8, and the 0 that hardware_concurrency returns when it cannot tell
// becomes 1.
int ioThreads(const Settings& s) {
    if (s.http.ioThreads > 0) return s.http.ioThreads;
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
}

// Finds the database file for when no source named one, and creates its folder on the way, so
// calling it changes the disk.
std::string defaultSqlitePath() {
    namespace fs = std::filesystem;
    fs::path dir;
    // A variable that is set but empty counts as unset. HOME is looked at only when XDG_DATA_HOME
    // is not usable, not when creating the folder there fails.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        dir = fs::path(xdg) / "tiltaro";
    else if (const char* home = std::getenv("HOME"); home && *home)
        dir = fs::path(home) / ".local" / "share" / "tiltaro";
    if (!dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        // The error code is tested and not the return value, because create_directories returns
        // false for a folder that already exists. On failure the file goes to the working
        // directory.
        if (!ec) return (dir / "tiltaro-web.db").string();
    }
    return "./tiltaro-web.db";
}

std::string applyToml(Settings& s, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read settings file " + path;
    std::stringstream text;
    text << in.rdbuf();
    return applyTomlText(s, text.str(), path);
}

// Writes straight into the settings given, so after an error some keys may already be changed. The
// caller must then drop the object, as parseCommandLine does.
std::string applyTomlText(Settings& s, std::string_view text, const std::string& sourceName) {
    toml::table t;
    try {
        t = toml::parse(text, sourceName);
    } catch (const toml::parse_error& e) {
        return "cannot read settings file " + sourceName + ": " + std::string(e.description());
    }
    // Reading goes on after a bad key, and all readers share this string, so the message returned
    // is the one set last.
    std::string error;
    readText(t, "server", "listen", s.listenAddress, error);
    readInt(t, "server", "port", s.port, error);
    readText(t, "server", "base_path", s.basePath, error);
    readInt(t, "server", "threads", s.threads, error);
    readInt(t, "server", "max_body_bytes", s.maxBodyBytes, error);
    readText(t, "server", "token", s.token, error);
    readText(t, "server", "service_token", s.serviceToken, error);
    readText(t, "server", "service_path", s.servicePath, error);
    readText(t, "server", "room_proof_key", s.roomProofKey, error);
    readInt(t, "server", "io_threads", s.http.ioThreads, error);
    readInt(t, "server", "queue", s.http.queue, error);
    readInt(t, "server", "header_timeout_ms", s.http.headerTimeoutMillis, error);
    readInt(t, "server", "body_timeout_ms", s.http.bodyTimeoutMillis, error);
    readInt(t, "server", "keepalive_idle_ms", s.http.keepAliveIdleMillis, error);
    readInt(t, "server", "write_timeout_ms", s.http.writeTimeoutMillis, error);
    readInt(t, "server", "max_connections", s.http.maxConnections, error);
    readInt(t, "server", "max_connections_per_client", s.http.maxConnectionsPerClient, error);
    if (auto node = t["server"]["trusted_proxies"]) {
        s.http.trustedProxies.clear();
        auto* list = node.as_array();
        bool ok = list != nullptr;
        if (list)
            for (const auto& e : *list) {
                auto v = e.value<std::string>();
                if (!v)
                    ok = false;
                else
                    s.http.trustedProxies.push_back(*v);
            }
        if (!ok) error = "setting server.trusted_proxies must be a list of addresses";
    }

    // Both are read into locals first, because choosing one also switches the database kind, and
    // the two must be compared before either is applied. An empty text counts as not set.
    std::string sqlite, postgres;
    readText(t, "database", "sqlite", sqlite, error);
    readText(t, "database", "postgres", postgres, error);
    readText(t, "database", "postgres_schema", s.postgresSchema, error);
    if (!sqlite.empty() && !postgres.empty())
        error = "database: set either sqlite or postgres, not both";
    if (!sqlite.empty()) {
        s.database = DatabaseKind::Sqlite;
        s.sqlitePath = sqlite;
    }
    if (!postgres.empty()) {
        s.database = DatabaseKind::Postgres;
        s.postgresConninfo = postgres;
    }

    readInt(t, "league", "group_size", s.groupSize, error);
    readInt(t, "lists", "league", s.leagueListLength, error);
    readInt(t, "lists", "country", s.countryListLength, error);
    readInt(t, "lists", "global", s.globalListLength, error);

    readText(t, "mail", "outbox", s.mail.outboxDir, error);
    readText(t, "mail", "smtp_url", s.mail.smtpUrl, error);
    readText(t, "mail", "smtp_user", s.mail.smtpUser, error);
    readText(t, "mail", "smtp_password", s.mail.smtpPassword, error);
    readText(t, "mail", "from", s.mail.from, error);

    // Zero passes readInt for these keys. A new limit that cannot work with zero also needs a rule
    // in checkRanges.
    readInt(t, "limits", "login_failures_before_lock", s.limits.loginFailuresBeforeLock, error);
    readInt(t, "limits", "login_lock_seconds", s.limits.loginLockSeconds, error);
    readInt(t, "limits", "login_lock_max_seconds", s.limits.loginLockMaxSeconds, error);
    readInt(t, "limits", "login_address_failures_before_lock",
            s.limits.loginAddressFailuresBeforeLock, error);
    readInt(t, "limits", "login_prefix_failures_before_lock",
            s.limits.loginPrefixFailuresBeforeLock, error);
    readInt(t, "limits", "login_name_failures_before_lock", s.limits.loginNameFailuresBeforeLock,
            error);
    readInt(t, "limits", "login_name_lock_seconds", s.limits.loginNameLockSeconds, error);
    readInt(t, "limits", "login_name_lock_max_seconds", s.limits.loginNameLockMaxSeconds, error);
    readInt(t, "limits", "devices_per_player", s.limits.devicesPerPlayer, error);
    readInt(t, "limits", "reset_failures_per_day", s.limits.resetFailuresPerDay, error);
    readInt(t, "limits", "reset_failures_per_account_and_address",
            s.limits.resetFailuresPerAccountAndAddress, error);
    readInt(t, "limits", "reset_failures_per_address", s.limits.resetFailuresPerAddress, error);
    readInt(t, "limits", "reset_failures_per_prefix", s.limits.resetFailuresPerPrefix, error);
    readInt(t, "limits", "session_idle_seconds", s.limits.sessionIdleSeconds, error);
    readInt(t, "limits", "session_lifetime_seconds", s.limits.sessionLifetimeSeconds, error);
    readInt(t, "limits", "hash_queue", s.limits.hashQueue, error);
    readInt(t, "limits", "hashes_per_client", s.limits.hashesPerClient, error);
    readInt(t, "limits", "match_interval_seconds", s.limits.matchIntervalSeconds, error);
    readInt(t, "limits", "bot_matches_per_day", s.limits.botMatchesPerDay, error);
    readInt(t, "limits", "rating_claim_seconds", s.limits.ratingClaimSeconds, error);
    // Bounds the retries in increaseRating. With 300 the pauses of 20, 40, 80 and 160 ms fit
    // exactly and a fifth does not; below 20 there is no retry.
    readInt(t, "limits", "rating_wait_ms", s.limits.ratingWaitMillis, error);
    readInt(t, "limits", "ticket_lifetime_seconds", s.limits.ticketLifetimeSeconds, error);
    readInt(t, "limits", "room_proof_seconds", s.limits.roomProofSeconds, error);
    readInt(t, "limits", "reset_code_minutes", s.limits.resetCodeMinutes, error);
    readInt(t, "limits", "reset_code_tries", s.limits.resetCodeTries, error);
    readInt(t, "limits", "reset_mail_interval_seconds", s.limits.resetMailIntervalSeconds, error);
    readInt(t, "limits", "sessions_per_player", s.limits.sessionsPerPlayer, error);
    readInt(t, "limits", "register_tries_per_address", s.limits.registerTriesPerAddress, error);
    readInt(t, "limits", "register_tries_per_prefix", s.limits.registerTriesPerPrefix, error);
    readInt(t, "limits", "concurrent_hashes", s.limits.concurrentHashes, error);
    // Zero turns the kept reply off, because cachedSwitches needs an age below this value.
    readInt(t, "limits", "switches_cache_ms", s.limits.switchesCacheMillis, error);
    readInt(t, "limits", "lists_cache_ms", s.limits.listsCacheMillis, error);
    readInt(t, "limits", "ranks_cache_ms", s.limits.ranksCacheMillis, error);

    readInt(t, "hash", "opslimit", s.hashCost.opsLimit, error);
    readInt(t, "hash", "memlimit", s.hashCost.memLimit, error);
    return error;
}

// Written by hand and not derived from the parser, so a flag added to parseCommandLine must be
// added here too.
std::string usageText() {
    return "usage: tiltaro-web [options]                 run the service\n"
           "       tiltaro-web [options] admin COMMAND   change the stored switches\n"
           "options:\n"
           "  --config FILE        TOML settings file (also TILTARO_WEB_CONFIG)\n"
           "  --listen ADDRESS     listen address (default 127.0.0.1)\n"
           "  --port N             listen port (default 8081, 0 picks a free one)\n"
           "  --sqlite PATH        SQLite database file\n"
           "  --postgres CONNINFO  PostgreSQL connection (libpq conninfo)\n"
           "  --token TOKEN        API token (prefer TILTARO_WEB_TOKEN)\n"
           "  --service-token T    token of the room service's calls (prefer "
           "TILTARO_WEB_SERVICE_TOKEN)\n"
           "  --group-size N       players per league group\n"
           "  --outbox DIR         folder for mail files when no SMTP is set\n"
           "  --threads N          storage worker threads\n"
           "environment: TILTARO_WEB_TOKEN, TILTARO_WEB_SERVICE_TOKEN, TILTARO_WEB_ROOM_PROOF_KEY\n"
           "admin commands:\n"
           "  set-bot-percentage P        share of random matches played by the bot, 0-100\n"
           "  set-maintenance 0|1         maintenance switch\n"
           "  publish-version V [--force] [--date YYYY-MM-DD]\n"
           "  show                        print the switches and versions\n"
           "  new-room-proof-key          print a fresh key for the room service's account proofs\n"
           "  room-proof-public-key       print the public key of the configured proof key\n";
}

// Returns either complete, checked settings or an error text. Admin commands are only collected as
// positional words here; they are not interpreted.
SettingsResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    Settings& s = cl.settings;

    std::optional<std::string> configPath;
    if (const char* env = std::getenv("TILTARO_WEB_CONFIG"); env && *env) configPath = env;
    // A first pass looks for the settings file alone, since the file must be applied before the
    // flags that override it. The last --config wins, also over the environment. One without a
    // value at the very end is skipped here and reported by the main loop.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--config") configPath = args[i + 1];
    if (configPath) {
        if (auto err = applyToml(s, *configPath); !err.empty()) return {std::nullopt, err};
    }
    // As with the file path, an empty variable counts as unset and does not wipe out a token from
    // the file.
    if (const char* env = std::getenv("TILTARO_WEB_TOKEN"); env && *env) s.token = env;
    if (const char* env = std::getenv("TILTARO_WEB_SERVICE_TOKEN"); env && *env)
        s.serviceToken = env;
    if (const char* env = std::getenv("TILTARO_WEB_ROOM_PROOF_KEY"); env && *env)
        s.roomProofKey = env;

    // Takes the next argument whatever it looks like, even one starting with dashes. It moves the
    // caller's index forward, so the main loop does not read the value a second time as a flag or
    // command.
    auto needValue = [&](std::size_t& i, const std::string& flag) -> std::optional<std::string> {
        if (i + 1 >= args.size()) return std::nullopt;
        (void)flag;
        return args[++i];
    };
    auto intFlag = [](const std::string& v, int& out) {
        // The upper bound of one million fits an int, so the cast below loses nothing. Tighter
        // rules, such as the port range, are left to checkRanges.
        auto n = parseInteger(v, 0, 1'000'000);
        if (!n) return false;
        out = static_cast<int>(*n);
        return true;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--force") {
            // Like --help, this flag takes no value, so both must be tested before the general
            // branch, which would swallow the next argument.
            cl.force = true;
        } else if (a.rfind("--", 0) == 0) {
            auto v = needValue(i, a);
            if (!v) return {std::nullopt, "flag " + a + " needs a value"};
            bool ok = true;
            // Empty on purpose: the file was applied before the loop, and the branch only keeps
            // the flag from being called unknown.
            if (a == "--config") {
            } else if (a == "--listen") {
                s.listenAddress = *v;
            } else if (a == "--port") {
                ok = intFlag(*v, s.port);
            } else if (a == "--sqlite") {
                // Each database flag also sets the kind, so when both are given the later one
                // wins, whereas the file refuses to have both. Either one overrides the file's
                // choice.
                s.database = DatabaseKind::Sqlite;
                s.sqlitePath = *v;
            } else if (a == "--postgres") {
                s.database = DatabaseKind::Postgres;
                s.postgresConninfo = *v;
            } else if (a == "--token") {
                s.token = *v;
            } else if (a == "--service-token") {
                s.serviceToken = *v;
            } else if (a == "--group-size") {
                ok = intFlag(*v, s.groupSize);
            } else if (a == "--outbox") {
                s.mail.outboxDir = *v;
            } else if (a == "--threads") {
                ok = intFlag(*v, s.threads);
            } else if (a == "--date") {
                // Kept as text; its form is not checked here.
                cl.date = *v;
            } else {
                return {std::nullopt, "unknown flag " + a};
            }
            if (!ok) return {std::nullopt, "flag " + a + " needs a whole number"};
        } else {
            // Words keep their order, so a command comes before its arguments even with flags in
            // between.
            cl.positional.push_back(a);
        }
    }
    if (s.token.empty()) return {std::nullopt, "the API token must not be empty"};
    // Run after all sources are merged, so one set of rules covers file, environment and flags.
    if (auto err = checkRanges(s); !err.empty()) return {std::nullopt, err};
    // Left to the end because defaultSqlitePath creates a folder, which should not happen when
    // PostgreSQL or a given path is used, or when the settings are refused.
    if (s.database == DatabaseKind::Sqlite && s.sqlitePath.empty())
        s.sqlitePath = defaultSqlitePath();
    return {std::move(cl), {}};
}

}  // namespace tiltaro::web
