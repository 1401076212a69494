// The Storage operations written once in portable SQL over SqlConnection,
// with a pool of connections shared by the worker threads.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "GroupCommitter.h"
#include "SqlConnection.h"
#include "Storage.h"

namespace tiltaro::web {

// A connection has one owner at a time: its unique_ptr moves from the pool into a Lease and comes
// back through giveBack, so two leases never share one.
class ConnectionPool {
public:
    using Factory = std::function<std::unique_ptr<SqlConnection>()>;
    ConnectionPool(Factory factory, int size);

    // Scoped loan of one connection: the destructor returns it on every way out of the scope,
    // exceptions included. Deleting the copies also leaves the class without a move, so lease()
    // must build its result directly in the return statement.
    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<SqlConnection> c)
            : m_pool(pool), m_conn(std::move(c)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { m_pool.giveBack(std::move(m_conn)); }
        SqlConnection& operator*() { return *m_conn; }
        SqlConnection* operator->() { return m_conn.get(); }

    private:
        // A reference, so the pool must outlive its leases: their destructor calls into it.
        ConnectionPool& m_pool;
        std::unique_ptr<SqlConnection> m_conn;
    };

    Lease lease();

private:
    void giveBack(std::unique_ptr<SqlConnection> c);

    Factory m_factory;
    int m_size;
    int m_open = 0;
    std::mutex m_mutex;
    std::condition_variable m_available;
    std::vector<std::unique_ptr<SqlConnection>> m_idle;
};

class SqlStorage final : public Storage {
public:
    // `groupCommit`: SQLite has one writer at a time and one sync per commit,
    // so its writes go through one GroupCommitter. PostgreSQL runs concurrent
    // writers and already shares its WAL flushes between concurrent commits.
    SqlStorage(const ConnectionPool::Factory& factory, int connections, bool groupCommit);

    CreateResult createAccount(const NewAccount& account, int groupSize,
                               const std::string& sessionDigest, std::int64_t now) override;
    std::optional<Account> accountByName(const std::string& username) override;
    std::optional<Account> accountById(std::int64_t id) override;
    std::optional<Account> accountByEmail(const std::string& email) override;
    std::int64_t leagueRank(const Account& account) override;
    std::vector<RankEntry> rankEntries(std::int64_t afterId, int limit) override;
    void addSession(std::int64_t playerId, const std::string& digest, std::int64_t now,
                    int keep) override;
    // Not a pure read: a check may also write the session's last use, at most once per
    // touchSeconds.
    bool sessionBelongsTo(std::int64_t playerId, const std::string& digest,
                          const SessionRules& rules) override;
    void endSession(std::int64_t playerId, const std::string& digest) override;
    bool deviceKnown(std::int64_t playerId, const std::string& digest) override;
    void rememberDevice(std::int64_t playerId, const std::string& digest, std::int64_t now,
                        int keep) override;
    // With failuresBeforePause 3, firstPause 2 and maxPause 900, failures 3, 6 and 9 start pauses
    // of 2, 4 and 8 seconds; the tenth pause is held at 900 instead of 1024.
    std::int64_t countFailure(const std::vector<std::pair<std::string, FailureRule>>& keys,
                              std::int64_t now) override;
    std::int64_t blockedUntil(const std::vector<std::string>& keys) override;
    void clearFailures(const std::vector<std::string>& keys) override;
    bool setPassword(std::int64_t playerId, const std::string& hash,
                     const std::string& keepDigest) override;
    bool setSkin(std::int64_t playerId, int skin) override;
    bool setCountry(std::int64_t playerId, const std::string& country) override;
    bool setFlag(std::int64_t playerId, PlayerFlag flag) override;
    // For two accounts the order is fileTicket, recordMatch, then claimWinRating: the report uses
    // up the ticket, and a won random match leaves the gain to claim.
    MatchOutcome recordMatch(const MatchReport& report, std::int64_t now,
                             const MatchRules& rules) override;
    RatingOutcome claimWinRating(std::int64_t playerId, std::int64_t increment,
                                 std::int64_t freshSince) override;
    bool addRating(std::int64_t playerId, std::int64_t increment) override;
    TicketResult fileTicket(const MatchTicket& ticket, std::int64_t now,
                            std::int64_t expiresAt) override;
    MoveResult moveTier(std::int64_t playerId, int from, int to, int groupSize) override;
    std::vector<ListRow> leagueList(std::int64_t group, int limit) override;
    std::vector<ListRow> countryList(const std::string& country, std::int64_t offset,
                                     int limit) override;
    std::vector<ListRow> globalList(int limit) override;
    // With notBefore 940, an untried code made at 950 is kept and the answer is false, while one
    // made at 930, or one already tried, is replaced.
    bool putResetCode(std::int64_t playerId, const ResetCode& code, std::int64_t now,
                      std::int64_t notBefore) override;
    // The try is spent before the caller can compare the hash, so parallel guesses each cost one.
    std::optional<ResetCode> claimResetTry(std::int64_t playerId, std::int64_t now) override;
    // Takes no code, so the caller must first have matched the typed one against the hash from
    // claimResetTry.
    bool completeReset(std::int64_t playerId, const std::string& passwordHash) override;
    SystemSwitches switches() override;
    void setBotPercentage(const std::string& value) override;
    void setMaintenance(const std::string& value) override;
    std::vector<VersionEntry> versions() override;
    void publishVersion(const std::string& version, const std::string& date, bool force) override;

private:
    // The return type is deduced from the body, so a method that uses write or read must come
    // after their definitions in the source.
    template <class F>
    auto write(F&& body);
    template <class F>
    auto read(F&& body);
    void createSchema();
    std::optional<Account> accountWhere(const char* condition, const SqlParam& value);
    void setSwitch(const char* name, const std::string& value);

    ConnectionPool m_pool;
    // Declared after m_pool, so it is built once the pool exists and is destroyed before it.
    std::unique_ptr<GroupCommitter> m_committer;
};

}  // namespace tiltaro::web
