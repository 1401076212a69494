// The storage operations, run against SQLite and (with TILTARO_TEST_PG) PostgreSQL.
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "Storage.h"
#include "TestDatabase.h"

namespace tiltaro::web {
namespace {

using test::Backend;

class StorageTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Postgres && !test::postgresConninfo())
            GTEST_SKIP() << "TILTARO_TEST_PG is not set";
        db = std::make_unique<test::TestDatabase>(GetParam());
        storage = openStorage(db->settings(), 4);
    }

    std::int64_t make(const std::string& name, const std::string& country = "Turkey", int groupSize = 50) {
        auto r = storage->createAccount({name, name + "@example.org", "hash-" + name, country}, groupSize,
                                        "session-" + name, 1000);
        EXPECT_EQ(r.outcome, CreateOutcome::Created) << name;
        return r.id;
    }

    Account get(std::int64_t id) { return storage->accountById(id).value(); }

    std::unique_ptr<test::TestDatabase> db;
    std::unique_ptr<Storage> storage;
};

TEST_P(StorageTest, NewAccountStartsAtZeroInATierZeroGroupWithItsSession) {
    std::int64_t id = make("Alice");
    Account a = get(id);
    EXPECT_EQ(a.username, "Alice");
    EXPECT_EQ(a.passwordHash, "hash-Alice");
    EXPECT_EQ(a.rating, 0);
    EXPECT_EQ(a.matches + a.wins + a.losses + a.scored + a.received + a.winstreak + a.losestreak, 0);
    EXPECT_EQ(a.skincolor, 1);
    EXPECT_EQ(a.leagueType, 0);
    EXPECT_GT(a.league, 0);
    EXPECT_FALSE(a.tutored || a.matchtutored || a.askedtorate);
    EXPECT_TRUE(storage->sessionBelongsTo(id, "session-Alice"));
    EXPECT_EQ(storage->accountByName("aLiCe")->id, id);
    EXPECT_EQ(storage->accountByEmail("ALICE@example.org")->id, id);
}

TEST_P(StorageTest, DuplicatesAreRefusedWhateverTheirCase) {
    make("Alice");
    EXPECT_EQ(storage->createAccount({"ALICE", "other@example.org", "h", "Turkey"}, 50, "s1", 1).outcome,
              CreateOutcome::UsernameTaken);
    EXPECT_EQ(storage->createAccount({"Bob", "Alice@Example.org", "h", "Turkey"}, 50, "s2", 1).outcome,
              CreateOutcome::EmailTaken);
    EXPECT_FALSE(storage->accountByName("Bob"));
    EXPECT_FALSE(storage->sessionBelongsTo(1, "s2"));
}

TEST_P(StorageTest, GroupsFillUpToTheirSizeThenANewOneOpens) {
    std::map<std::int64_t, int> members;
    for (int i = 0; i < 5; ++i) members[get(make("p" + std::to_string(i), "Turkey", 2)).league]++;
    ASSERT_EQ(members.size(), 3u);
    for (const auto& [group, n] : members) EXPECT_LE(n, 2) << group;
}

TEST_P(StorageTest, ConcurrentRegistrationsNeverOverfillAGroup) {
    constexpr int kThreads = 6, kEach = 8, kSize = 5;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                std::string n = "c" + std::to_string(t) + "_" + std::to_string(i);
                storage->createAccount({n, n + "@x.org", "h", "Turkey"}, kSize, "s" + n, 1);
            }
        });
    for (auto& th : threads) th.join();
    std::map<std::int64_t, int> members;
    for (const auto& row : storage->globalList(1000)) members[row.league]++;
    int total = 0;
    for (const auto& [group, n] : members) {
        EXPECT_LE(n, kSize) << "group " << group;
        total += n;
    }
    EXPECT_EQ(total, kThreads * kEach);
}

TEST_P(StorageTest, SessionsBelongToOnePlayerAndTheOldestAreDropped) {
    std::int64_t a = make("Alice"), b = make("Bob");
    EXPECT_FALSE(storage->sessionBelongsTo(b, "session-Alice"));
    for (int i = 0; i < 3; ++i) storage->addSession(a, "extra" + std::to_string(i), 2000 + i, 3);
    EXPECT_FALSE(storage->sessionBelongsTo(a, "session-Alice"));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(storage->sessionBelongsTo(a, "extra" + std::to_string(i)));
    EXPECT_TRUE(storage->sessionBelongsTo(b, "session-Bob"));
}

TEST_P(StorageTest, PasswordChangeEndsOtherSessionsOnly) {
    std::int64_t a = make("Alice");
    storage->addSession(a, "phone", 2000, 10);
    ASSERT_TRUE(storage->setPassword(a, "new-hash", "phone"));
    EXPECT_EQ(get(a).passwordHash, "new-hash");
    EXPECT_TRUE(storage->sessionBelongsTo(a, "phone"));
    EXPECT_FALSE(storage->sessionBelongsTo(a, "session-Alice"));
    EXPECT_FALSE(storage->setPassword(999, "x", ""));
}

TEST_P(StorageTest, RandomMatchUpdatesBothAccountsAndStreaks) {
    std::int64_t a = make("Alice"), b = make("Bob");
    storage->recordMatch({a, b, a, 3, 1, false}, 5);
    storage->recordMatch({a, b, a, 2, 0, false}, 6);
    Account wa = get(a), lb = get(b);
    EXPECT_EQ(wa.matches, 2);
    EXPECT_EQ(wa.wins, 2);
    EXPECT_EQ(wa.losses, 0);
    EXPECT_EQ(wa.scored, 5);
    EXPECT_EQ(wa.received, 1);
    EXPECT_EQ(wa.winstreak, 2);
    EXPECT_EQ(lb.losses, 2);
    EXPECT_EQ(lb.scored, 1);
    EXPECT_EQ(lb.received, 5);
    EXPECT_EQ(lb.losestreak, 2);
    EXPECT_EQ(lb.winstreak, 0);

    // A loss breaks the win streak; the other side starts a new one.
    storage->recordMatch({b, a, b, 4, 3, false}, 7);
    EXPECT_EQ(get(a).winstreak, 0);
    EXPECT_EQ(get(a).losestreak, 1);
    EXPECT_EQ(get(b).winstreak, 1);
    EXPECT_EQ(get(b).losestreak, 0);
}

TEST_P(StorageTest, FriendlyMatchCountsButLeavesStreaks) {
    std::int64_t a = make("Alice"), b = make("Bob");
    storage->recordMatch({a, b, a, 1, 0, false}, 5);
    storage->recordMatch({a, b, b, 0, 2, true}, 6);
    EXPECT_EQ(get(a).matches, 2);
    EXPECT_EQ(get(a).losses, 1);
    EXPECT_EQ(get(a).winstreak, 1);
    EXPECT_EQ(get(a).losestreak, 0);
}

TEST_P(StorageTest, BotIsNoAccountAndUnknownOpponentWritesNothing) {
    std::int64_t a = make("Alice");
    EXPECT_EQ(storage->recordMatch({a, 0, 0, 1, 4, false}, 5), MatchOutcome::Stored);
    EXPECT_EQ(get(a).losses, 1);
    EXPECT_EQ(get(a).losestreak, 1);
    EXPECT_EQ(storage->recordMatch({a, 777, a, 1, 0, false}, 6), MatchOutcome::UnknownPlayer);
    EXPECT_EQ(get(a).matches, 1);
}

TEST_P(StorageTest, RanksCountHigherRatingsThenEarlierAccounts) {
    std::int64_t a = make("Alice"), b = make("Bob"), c = make("Cem", "Germany"), d = make("Dan");
    storage->addRating(a, 10);
    storage->addRating(b, 30);
    storage->addRating(c, 30);
    storage->addRating(d, 10);
    struct Case {
        std::int64_t id;
        Ranks expected;
    } cases[] = {{b, {1, 1, 1}}, {c, {2, 1, 2}}, {a, {3, 2, 3}}, {d, {4, 3, 4}}};
    for (const auto& k : cases) {
        Ranks r = storage->ranks(get(k.id));
        EXPECT_EQ(r.league, k.expected.league) << k.id;
        EXPECT_EQ(r.country, k.expected.country) << k.id;
        EXPECT_EQ(r.global, k.expected.global) << k.id;
    }
}

TEST_P(StorageTest, MoveTierChecksTheStartingTierAndJoinsAGroupOfTheNewTier) {
    std::int64_t a = make("Alice"), b = make("Bob");
    std::int64_t oldGroup = get(a).league;
    EXPECT_FALSE(storage->moveTier(a, 1, 2, 50));
    auto up = storage->moveTier(a, 0, 1, 50);
    ASSERT_TRUE(up);
    EXPECT_NE(*up, oldGroup);
    EXPECT_EQ(get(a).leagueType, 1);
    EXPECT_EQ(get(a).league, *up);
    // Bob qualifying too lands in the same tier-1 group, which has room.
    EXPECT_EQ(storage->moveTier(b, 0, 1, 50), up);
    auto down = storage->moveTier(a, 1, 0, 50);
    ASSERT_TRUE(down);
    EXPECT_EQ(*down, oldGroup);
    EXPECT_EQ(get(a).leagueType, 0);
}

TEST_P(StorageTest, ListsAreInRankOrderWithLimitAndOffset) {
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 6; ++i) {
        ids.push_back(make("n" + std::to_string(i), i % 2 ? "Germany" : "Turkey"));
        storage->addRating(ids.back(), i * 10);
    }
    auto names = [](const std::vector<ListRow>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.username);
        return out;
    };
    EXPECT_EQ(names(storage->globalList(3)), (std::vector<std::string>{"n5", "n4", "n3"}));
    EXPECT_EQ(names(storage->countryList("Turkey", 1, 10)), (std::vector<std::string>{"n2", "n0"}));
    EXPECT_EQ(names(storage->leagueList(get(ids[0]).league, 2)), (std::vector<std::string>{"n5", "n4"}));
    EXPECT_TRUE(storage->countryList("Chad", 0, 10).empty());
}

TEST_P(StorageTest, ResetCodeHasLimitedTriesExpiryAndResendPause) {
    std::int64_t a = make("Alice");
    ASSERT_TRUE(storage->putResetCode(a, {"code-1", 2000, 2}, 1000, 900));
    // A second request within the pause keeps the first code.
    EXPECT_FALSE(storage->putResetCode(a, {"code-2", 2000, 2}, 1010, 950));
    auto first = storage->claimResetTry(a, 1100);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->codeHash, "code-1");
    EXPECT_EQ(first->triesLeft, 1);
    EXPECT_TRUE(storage->claimResetTry(a, 1100));
    EXPECT_FALSE(storage->claimResetTry(a, 1100));

    ASSERT_TRUE(storage->putResetCode(a, {"code-3", 2000, 5}, 1500, 1200));
    EXPECT_FALSE(storage->claimResetTry(a, 2000));  // expired
    ASSERT_TRUE(storage->putResetCode(a, {"code-4", 5000, 5}, 4000, 3900));
    EXPECT_TRUE(storage->completeReset(a, "new-hash"));
    EXPECT_EQ(get(a).passwordHash, "new-hash");
    EXPECT_FALSE(storage->claimResetTry(a, 4001));
    EXPECT_FALSE(storage->sessionBelongsTo(a, "session-Alice"));
}

TEST_P(StorageTest, ProfileEditsAndFlags) {
    std::int64_t a = make("Alice");
    EXPECT_TRUE(storage->setSkin(a, 3));
    EXPECT_TRUE(storage->setCountry(a, "Chad"));
    EXPECT_TRUE(storage->setFlag(a, PlayerFlag::Tutored));
    EXPECT_TRUE(storage->setFlag(a, PlayerFlag::AskedToRate));
    Account x = get(a);
    EXPECT_EQ(x.skincolor, 3);
    EXPECT_EQ(x.country, "Chad");
    EXPECT_TRUE(x.tutored);
    EXPECT_FALSE(x.matchtutored);
    EXPECT_TRUE(x.askedtorate);
    EXPECT_FALSE(storage->setFlag(4242, PlayerFlag::MatchTutored));
    EXPECT_FALSE(storage->addRating(4242, 5));
}

TEST_P(StorageTest, SwitchesAndVersions) {
    EXPECT_EQ(storage->switches().botPercentage, "50");
    EXPECT_EQ(storage->switches().maintenance, "0");
    storage->setBotPercentage("12.5");
    storage->setMaintenance("1");
    EXPECT_EQ(storage->switches().botPercentage, "12.5");
    EXPECT_EQ(storage->switches().maintenance, "1");

    EXPECT_TRUE(storage->versions().empty());
    storage->publishVersion("1.10", "2026-01-02", false);
    storage->publishVersion("1.20", "2026-02-03", true);
    storage->publishVersion("1.10", "2026-01-05", true);  // re-publishing updates in place
    auto v = storage->versions();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].version, "1.10");
    EXPECT_EQ(v[0].date, "2026-01-05");
    EXPECT_TRUE(v[0].forceUpdate);
    EXPECT_EQ(v[1].version, "1.20");
}

TEST_P(StorageTest, TextIsStoredVerbatimNotInterpreted) {
    std::string tricky = "x'); DROP TABLE players; --";
    auto r = storage->createAccount({"Eve", "eve@example.org", tricky, "Cote D'Ivoire"}, 50, "s-eve", 1);
    ASSERT_EQ(r.outcome, CreateOutcome::Created);
    EXPECT_EQ(get(r.id).passwordHash, tricky);
    EXPECT_EQ(get(r.id).country, "Cote D'Ivoire");
    EXPECT_EQ(storage->countryList("Cote D'Ivoire", 0, 5).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Backends, StorageTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return test::backendName(info.param); });

}  // namespace
}  // namespace tiltaro::web
