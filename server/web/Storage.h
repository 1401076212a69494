// What the service keeps: accounts with their league group, sessions, reset
// codes, matches, the two system switches and the released versions.
// Each operation is one transaction; it returns only after its commit.
// Infrastructure failures (database gone, disk full) throw StorageError.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tiltaro::web {

struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Account {
    std::int64_t id = 0;
    std::string username;
    std::string email;
    std::string passwordHash;
    std::string country;
    std::int64_t rating = 0, matches = 0, wins = 0, losses = 0, scored = 0, received = 0;
    std::int64_t winstreak = 0, losestreak = 0;
    int skincolor = 1;
    int leagueType = 0;
    std::int64_t league = 0;
    bool tutored = false, matchtutored = false, askedtorate = false;
};

struct Ranks {
    std::int64_t league = 0, country = 0, global = 0;
};

// What the ranks are counted from.
struct RankEntry {
    std::int64_t id = 0, rating = 0;
    std::string country;
};

struct NewAccount {
    std::string username, email, passwordHash, country;
};

enum class CreateOutcome { Created, UsernameTaken, EmailTaken };
struct CreateResult {
    CreateOutcome outcome;
    std::int64_t id = 0;
};

struct MatchReport {
    std::int64_t player1 = 0, player2 = 0, winner = 0;  // 0: bot or guest, not an account
    std::int64_t player1Score = 0, player2Score = 0;
    bool friendly = false;  // friendly matches leave the streaks alone
};

struct MatchRules {
    std::int64_t intervalSeconds =
        0;                     // no report by a player who played a match this recently; 0: none
    int botMatchesPerDay = 0;  // reports against the bot or a guest per reporter; 0: no ceiling
};

// Stored; or refused: an opponent that is no account, a reporter who played
// moments ago, the daily bot ceiling reached, two players with no fresh ticket,
// a result other than the one the room service saw.
enum class MatchOutcome { Stored, UnknownPlayer, TooSoon, BotCeiling, NoTicket, ResultMismatch };

// What the room service saw at the end of a match of two accounts.
struct MatchTicket {
    std::string match;  // the room service's id of the match; a repeat files nothing
    std::int64_t player1 = 0, player2 = 0, winner = 0;
    std::int64_t player1Score = 0, player2Score = 0;
    bool friendly = false;  // the kind: friendly or random
};
enum class TicketOutcome { Filed, Repeated, UnknownPlayer };
struct TicketResult {
    TicketOutcome outcome = TicketOutcome::UnknownPlayer;
    std::int64_t expiresAt = 0;  // of the new ticket, or of the first filing of a repeat
};
enum class RatingOutcome { Raised, NoFreshWin, OutOfBounds };

enum class MoveOutcome { Moved, WrongTier, NotEarned };
struct MoveResult {
    MoveOutcome outcome = MoveOutcome::WrongTier;
    std::int64_t group = 0;
};

struct SessionRules {
    std::int64_t now = 0;
    std::int64_t idleSeconds = 0, lifetimeSeconds = 0;
    std::int64_t touchSeconds = 0;  // last use is written at most this often
};

// How failures under one key turn into pauses: every `failuresBeforePause` failures start a
// pause, the first of firstPause, each later one twice the one before up to maxPause. The
// count starts again with each pause, so one failure after a pause has run out does not
// start the next; a key quiet for `window` seconds starts over entirely.
struct FailureRule {
    std::int64_t failuresBeforePause = 1, firstPause = 1, maxPause = 1, window = 86400;
    std::int64_t pauseAfter(std::int64_t pausesBefore) const;
};

struct ListRow {
    std::string username, country;
    std::int64_t rating = 0;
    int leagueType = 0;
    std::int64_t league = 0;
};

struct ResetCode {
    std::string codeHash;
    std::int64_t expiresAt = 0;
    int triesLeft = 0;
};

enum class PlayerFlag { Tutored, MatchTutored, AskedToRate };

struct SystemSwitches {
    std::string botPercentage, maintenance;
};

struct VersionEntry {
    std::int64_t id = 0;
    std::string version, date;
    bool forceUpdate = false;
};

class Storage {
public:
    virtual ~Storage() = default;

    // Places the account in a tier-0 group with room and stores its first session.
    virtual CreateResult createAccount(const NewAccount& account, int groupSize,
                                       const std::string& sessionDigest, std::int64_t now) = 0;
    virtual std::optional<Account> accountByName(const std::string& username) = 0;
    virtual std::optional<Account> accountById(std::int64_t id) = 0;
    virtual std::optional<Account> accountByEmail(const std::string& email) = 0;
    // 1 + the players of the account's league group ahead of it (higher rating, then lower id).
    virtual std::int64_t leagueRank(const Account& account) = 0;
    // Players with an id above `afterId`, in id order, at most `limit` of them.
    virtual std::vector<RankEntry> rankEntries(std::int64_t afterId, int limit) = 0;

    // Keeps at most `keep` sessions per player, dropping the oldest.
    virtual void addSession(std::int64_t playerId, const std::string& digest, std::int64_t now,
                            int keep) = 0;
    // True for a session of the player that is neither idle nor older than the rules allow.
    virtual bool sessionBelongsTo(std::int64_t playerId, const std::string& digest,
                                  const SessionRules& rules) = 0;
    virtual void endSession(std::int64_t playerId, const std::string& digest) = 0;

    // Devices that have signed in to an account, by the digest of their device token.
    virtual bool deviceKnown(std::int64_t playerId, const std::string& digest) = 0;
    // Remembers the device (or its use now), keeping the account's `keep` most recent.
    virtual void rememberDevice(std::int64_t playerId, const std::string& digest, std::int64_t now,
                                int keep) = 0;

    // Counts one failure under each key; answers the time until which the keys
    // are blocked (the latest of them).
    virtual std::int64_t countFailure(const std::vector<std::pair<std::string, FailureRule>>& keys,
                                      std::int64_t now) = 0;
    virtual std::int64_t blockedUntil(const std::vector<std::string>& keys) = 0;
    virtual void clearFailures(const std::vector<std::string>& keys) = 0;

    // Ends every session of the player except `keepDigest` (empty: ends all).
    virtual bool setPassword(std::int64_t playerId, const std::string& hash,
                             const std::string& keepDigest) = 0;
    virtual bool setSkin(std::int64_t playerId, int skin) = 0;
    virtual bool setCountry(std::int64_t playerId, const std::string& country) = 0;
    virtual bool setFlag(std::int64_t playerId, PlayerFlag flag) = 0;

    // A report naming two accounts uses up the pair's open ticket when it tells the
    // ticket's result (the kind, the winner and both scores); the interval then does not
    // apply, the room service having seen the match. A won random match keeps the rating gain it
    // may bring for one later claim.
    virtual MatchOutcome recordMatch(const MatchReport& report, std::int64_t now,
                                     const MatchRules& rules) = 0;
    // Adds `increment` for the oldest unclaimed win stored since `freshSince`,
    // if the increment is within what that win allows.
    virtual RatingOutcome claimWinRating(std::int64_t playerId, std::int64_t increment,
                                         std::int64_t freshSince) = 0;
    virtual bool addRating(std::int64_t playerId, std::int64_t increment) = 0;
    // Files a ticket for a match of two accounts; it voids the pair's open one.
    virtual TicketResult fileTicket(const MatchTicket& ticket, std::int64_t now,
                                    std::int64_t expiresAt) = 0;
    // Moves one tier up or down into a group with room, if the player is at
    // tier `from` and the stored streaks (and level, upward) earn the move.
    virtual MoveResult moveTier(std::int64_t playerId, int from, int to, int groupSize) = 0;

    virtual std::vector<ListRow> leagueList(std::int64_t group, int limit) = 0;
    virtual std::vector<ListRow> countryList(const std::string& country, std::int64_t offset,
                                             int limit) = 0;
    virtual std::vector<ListRow> globalList(int limit) = 0;

    // Replaces the player's reset code unless the current one was made after `notBefore` and
    // has not been tried yet; false when it was kept.
    virtual bool putResetCode(std::int64_t playerId, const ResetCode& code, std::int64_t now,
                              std::int64_t notBefore) = 0;
    // Uses up one try of an unexpired code and returns it; nullopt when none is left.
    virtual std::optional<ResetCode> claimResetTry(std::int64_t playerId, std::int64_t now) = 0;
    // Sets the password, removes the code and ends every session.
    virtual bool completeReset(std::int64_t playerId, const std::string& passwordHash) = 0;

    virtual SystemSwitches switches() = 0;
    virtual void setBotPercentage(const std::string& value) = 0;
    virtual void setMaintenance(const std::string& value) = 0;
    virtual std::vector<VersionEntry> versions() = 0;
    virtual void publishVersion(const std::string& version, const std::string& date,
                                bool force) = 0;
};

struct Settings;
// Opens the database named by the settings and creates the schema if needed.
std::unique_ptr<Storage> openStorage(const Settings& settings, int connections);

}  // namespace tiltaro::web
