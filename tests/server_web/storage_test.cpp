// The storage operations, run against SQLite and (with TILTARO_TEST_PG) PostgreSQL.
#include "Storage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include <sys/stat.h>

#include "TestDatabase.h"

namespace tiltaro::web {
namespace {

using test::Backend;

// What the room service saw of a match of a and b.
MatchTicket seen(std::int64_t a, std::int64_t b, std::int64_t winner, std::int64_t aScore,
                 std::int64_t bScore, bool friendly = false) {
    // The counter gives each ticket its own match id, so two matches of one pair with the same
    // score stay two matches. It is a plain int, so call this from one thread at a time.
    static int matches = 0;
    return {"m" + std::to_string(++matches), a, b, winner, aScore, bScore, friendly};
}
bool filed(const TicketResult& r) { return r.outcome == TicketOutcome::Filed; }

class StorageTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // Skipping returns before db and storage are set, and gtest then leaves out the test body,
        // so no test meets a null storage.
        if (GetParam() == Backend::Postgres && !test::postgresConninfo())
            GTEST_SKIP() << "TILTARO_TEST_PG is not set";
        db = std::make_unique<test::TestDatabase>(GetParam());
        storage = openStorage(db->settings(), 4);
    }

    // Mail address, password hash and session digest are all derived from the name, so a name can
    // be used once per test. The session starts at time 1000. With the default size of 50, the
    // accounts of these tests share one tier-0 group.
    std::int64_t make(const std::string& name, const std::string& country = "Turkey",
                      int groupSize = 50) {
        auto r = storage->createAccount({name, name + "@example.org", "hash-" + name, country},
                                        groupSize, "session-" + name, 1000);
        EXPECT_EQ(r.outcome, CreateOutcome::Created) << name;
        return r.id;
    }

    Account get(std::int64_t id) { return storage->accountById(id).value(); }

    // The three large limits keep idle time and age out of the answer, so it depends on the digest
    // and its owner alone.
    bool owns(std::int64_t id, const std::string& digest, std::int64_t now = 2100) {
        return storage->sessionBelongsTo(id, digest, {now, 1'000'000, 1'000'000, 1'000'000});
    }

    // A report as the service stores it once the room service has seen the match.
    MatchOutcome match(const MatchReport& m, std::int64_t now, MatchRules rules = {}) {
        // A bot match (player2 is 0) needs no ticket. For two players the ticket tells the same
        // result as the report and is open from now - 1 to now + 600, so recordMatch finds it. The
        // answer of fileTicket is dropped on purpose: with an unknown opponent, recordMatch is the
        // one to tell. The default rules let tests report bot matches one second apart.
        if (m.player2 != 0)
            storage->fileTicket(
                seen(m.player1, m.player2, m.winner, m.player1Score, m.player2Score, m.friendly),
                now - 1, now + 600);
        return storage->recordMatch(m, now, rules);
    }

    // Declared before storage so that it is destroyed after it: the connections close before the
    // test database goes away.
    std::unique_ptr<test::TestDatabase> db;
    std::unique_ptr<Storage> storage;
};

TEST_P(StorageTest, NewAccountStartsAtZeroInATierZeroGroupWithItsSession) {
    std::int64_t id = make("Alice");
    Account a = get(id);
    EXPECT_EQ(a.username, "Alice");
    EXPECT_EQ(a.passwordHash, "hash-Alice");
    EXPECT_EQ(a.rating, 0);
    // One sum stands for seven checks, as none of these counters should be below zero.
    EXPECT_EQ(a.matches + a.wins + a.losses + a.scored + a.received + a.winstreak + a.losestreak,
              0);
    EXPECT_EQ(a.skincolor, 1);
    EXPECT_EQ(a.leagueType, 0);
    EXPECT_GT(a.league, 0);
    EXPECT_FALSE(a.tutored || a.matchtutored || a.askedtorate);
    EXPECT_TRUE(owns(id, "session-Alice"));
    // Names and addresses are found whatever their case, the same rule by which duplicates are
    // refused.
    EXPECT_EQ(storage->accountByName("aLiCe")->id, id);
    EXPECT_EQ(storage->accountByEmail("ALICE@example.org")->id, id);
}

TEST_P(StorageTest, DuplicatesAreRefusedWhateverTheirCase) {
    make("Alice");
    EXPECT_EQ(
        storage->createAccount({"ALICE", "other@example.org", "h", "Turkey"}, 50, "s1", 1).outcome,
        CreateOutcome::UsernameTaken);
    EXPECT_EQ(
        storage->createAccount({"Bob", "Alice@Example.org", "h", "Turkey"}, 50, "s2", 1).outcome,
        CreateOutcome::EmailTaken);
    // A refused registration writes nothing: the free name Bob stays free although only the
    // address was taken, and the session sent along does not work.
    EXPECT_FALSE(storage->accountByName("Bob"));
    EXPECT_FALSE(owns(1, "s2"));
}

TEST_P(StorageTest, GroupsFillUpToTheirSizeThenANewOneOpens) {
    std::map<std::int64_t, int> members;
    // Five accounts in groups of two fill 2 + 2 + 1 places, hence three groups.
    for (int i = 0; i < 5; ++i) members[get(make("p" + std::to_string(i), "Turkey", 2)).league]++;
    ASSERT_EQ(members.size(), 3u);
    for (const auto& [group, n] : members) EXPECT_LE(n, 2) << group;
}

TEST_P(StorageTest, ConcurrentRegistrationsNeverOverfillAGroup) {
    // 48 accounts race for places in groups of 5. If looking for room and taking it were separate
    // steps, two threads could both take the last place of a group.
    constexpr int kThreads = 6, kEach = 8, kSize = 5;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Thread and loop number make each name unique, so no registration is refused as a
                // duplicate.
                std::string n = "c" + std::to_string(t) + "_" + std::to_string(i);
                storage->createAccount({n, n + "@x.org", "h", "Turkey"}, kSize, "s" + n, 1);
            }
        });
    for (auto& th : threads) th.join();
    std::map<std::int64_t, int> members;
    // The limit of 1000 is far above the 48 accounts, so the list is complete and the total below
    // also reveals a registration that failed in a thread, where outcomes are not checked.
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
    EXPECT_FALSE(owns(b, "session-Alice"));
    // The last argument is how many sessions a player may keep. The one from sign-up dates from
    // 1000 and the extras from 2000 to 2002, so the third extra makes four and pushes out the
    // sign-up session.
    for (int i = 0; i < 3; ++i) storage->addSession(a, "extra" + std::to_string(i), 2000 + i, 3);
    EXPECT_FALSE(owns(a, "session-Alice"));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(owns(a, "extra" + std::to_string(i)));
    // The limit counts per player: Bob's session is as old as the one Alice lost, and it stays.
    EXPECT_TRUE(owns(b, "session-Bob"));
}

TEST_P(StorageTest, PasswordChangeEndsOtherSessionsOnly) {
    std::int64_t a = make("Alice");
    storage->addSession(a, "phone", 2000, 10);
    // The last argument names the session that survives, the one the change was made from.
    ASSERT_TRUE(storage->setPassword(a, "new-hash", "phone"));
    EXPECT_EQ(get(a).passwordHash, "new-hash");
    EXPECT_TRUE(owns(a, "phone"));
    EXPECT_FALSE(owns(a, "session-Alice"));
    // An unknown account gives false, not an error.
    EXPECT_FALSE(storage->setPassword(999, "x", ""));
}

TEST_P(StorageTest, RandomMatchUpdatesBothAccountsAndStreaks) {
    std::int64_t a = make("Alice"), b = make("Bob");
    match({a, b, a, 3, 1, false}, 5);
    match({a, b, a, 2, 0, false}, 6);
    // Each match is written to both accounts in mirror image: Alice scored 3 + 2 and received 1 +
    // 0, and Bob has the same numbers the other way round.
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
    match({b, a, b, 4, 3, false}, 7);
    EXPECT_EQ(get(a).winstreak, 0);
    EXPECT_EQ(get(a).losestreak, 1);
    EXPECT_EQ(get(b).winstreak, 1);
    EXPECT_EQ(get(b).losestreak, 0);
}

TEST_P(StorageTest, FriendlyMatchCountsButLeavesStreaks) {
    std::int64_t a = make("Alice"), b = make("Bob");
    match({a, b, a, 1, 0, false}, 5);
    // Bob wins the friendly, so Alice's match and loss counters rise while her win streak stays at
    // 1 and no losing streak begins.
    match({a, b, b, 0, 2, true}, 6);
    EXPECT_EQ(get(a).matches, 2);
    EXPECT_EQ(get(a).losses, 1);
    EXPECT_EQ(get(a).winstreak, 1);
    EXPECT_EQ(get(a).losestreak, 0);
}

TEST_P(StorageTest, BotIsNoAccountAndUnknownOpponentWritesNothing) {
    std::int64_t a = make("Alice");
    // Player 0 is the bot; as the winner it means that Alice lost. The match counts for her streak
    // like one against a player.
    EXPECT_EQ(match({a, 0, 0, 1, 4, false}, 5), MatchOutcome::Stored);
    EXPECT_EQ(get(a).losses, 1);
    EXPECT_EQ(get(a).losestreak, 1);
    // Nobody has id 777, so the report is refused as a whole and Alice's count stays at 1, even
    // though she exists and is named as the winner.
    EXPECT_EQ(match({a, 777, a, 1, 0, false}, 6), MatchOutcome::UnknownPlayer);
    EXPECT_EQ(get(a).matches, 1);
}

TEST_P(StorageTest, MoveTierChecksTheStartingTierAndJoinsAGroupOfTheNewTier) {
    std::int64_t a = make("Alice"), b = make("Bob");
    std::int64_t oldGroup = get(a).league;
    // Level 2 and two wins in a row are what the move from tier 0 to tier 1 asks for; wins against
    // the bot count.
    for (std::int64_t p : {a, b}) {
        storage->addRating(p, 100);  // level 2
        for (int i = 0; i < 2; ++i) match({p, 0, p, 1, 0, false}, 10 + i);
    }
    // The starting tier in the request must be the stored one. Alice is still in tier 0, so a move
    // from 1 is refused as WrongTier, whatever her streak is.
    EXPECT_EQ(storage->moveTier(a, 1, 2, 50).outcome, MoveOutcome::WrongTier);
    auto up = storage->moveTier(a, 0, 1, 50);
    ASSERT_EQ(up.outcome, MoveOutcome::Moved);
    EXPECT_NE(up.group, oldGroup);
    EXPECT_EQ(get(a).leagueType, 1);
    EXPECT_EQ(get(a).league, up.group);
    // Bob qualifying too lands in the same tier-1 group, which has room.
    EXPECT_EQ(storage->moveTier(b, 0, 1, 50).group, up.group);
    // Dropping has to be earned as well: without a losing streak the move down is refused.
    EXPECT_EQ(storage->moveTier(a, 1, 0, 50).outcome, MoveOutcome::NotEarned);
    for (int i = 0; i < 6; ++i) match({a, 0, 0, 0, 1, false}, 20 + i);
    auto down = storage->moveTier(a, 1, 0, 50);
    ASSERT_EQ(down.outcome, MoveOutcome::Moved);
    // Both players have left the old group by now, yet it is used again in place of opening a new
    // one.
    EXPECT_EQ(down.group, oldGroup);
    EXPECT_EQ(get(a).leagueType, 0);
}

// What the stored streaks and rating allow, move by move.
TEST_P(StorageTest, LeagueMovesNeedTheStreaksAndLevelTheGameAsksFor) {
    // The refused rows each lack something the first row has: the second win, the level (99 is one
    // point short of level 2), or a target exactly one tier up. Tier 0 is the lowest, so even six
    // losses lead nowhere.
    struct Case {
        const char* what;
        std::int64_t rating;
        int wins, losses;  // then the streak at the end
        int from, to;
        MoveOutcome expected;
    } cases[] = {
        {"tier 0, two wins, level 2", 100, 2, 0, 0, 1, MoveOutcome::Moved},
        {"tier 0, one win", 100, 1, 0, 0, 1, MoveOutcome::NotEarned},
        {"tier 0, two wins, level 1", 99, 2, 0, 0, 1, MoveOutcome::NotEarned},
        {"tier 0 cannot drop", 0, 0, 6, 0, -1, MoveOutcome::NotEarned},
        {"tier 0, skipping a tier", 1000, 5, 0, 0, 2, MoveOutcome::NotEarned},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new account per row, so that no streak or rating carries over from the row before.
        std::int64_t p = make("p" + std::to_string(n++));
        storage->addRating(p, c.rating);
        std::int64_t t = 100;
        for (int i = 0; i < c.wins; ++i) match({p, 0, p, 1, 0, false}, t++);
        for (int i = 0; i < c.losses; ++i) match({p, 0, 0, 0, 1, false}, t++);
        EXPECT_EQ(storage->moveTier(p, c.from, c.to, 50).outcome, c.expected) << c.what;
    }
}

// One run moves one tier: a move starts its streak again, so a long run of wins (or losses) that
// allowed it allows no second move.
TEST_P(StorageTest, AMoveStartsItsStreakAgain) {
    std::int64_t climber = make("climber");
    storage->addRating(climber, 6400);  // level 9
    // Four wins would be enough for both moves at this rating, so the refusal of the second one
    // can only come from the streak being set back to 0.
    for (int i = 0; i < 4; ++i) match({climber, 0, climber, 1, 0, false}, 200 + i);
    EXPECT_EQ(storage->moveTier(climber, 0, 1, 50).outcome, MoveOutcome::Moved);
    EXPECT_EQ(get(climber).winstreak, 0);
    EXPECT_EQ(storage->moveTier(climber, 1, 2, 50).outcome, MoveOutcome::NotEarned);
    // Three new wins allow the move from tier 1 to tier 2, which shows that the earlier refusal
    // was not about the level.
    for (int i = 0; i < 3; ++i) match({climber, 0, climber, 1, 0, false}, 210 + i);
    EXPECT_EQ(storage->moveTier(climber, 1, 2, 50).outcome, MoveOutcome::Moved);

    std::int64_t faller = make("faller");
    storage->addRating(faller, 6400);
    for (int i = 0; i < 4; ++i) match({faller, 0, faller, 1, 0, false}, 300 + i);
    ASSERT_EQ(storage->moveTier(faller, 0, 1, 50).outcome, MoveOutcome::Moved);
    ASSERT_EQ(storage->moveTier(faller, 1, 2, 50).outcome, MoveOutcome::NotEarned);
    // The ten losses earn the drop, and the move then clears the losing streak just as a climb
    // clears the winning one.
    for (int i = 0; i < 10; ++i) match({faller, 0, 0, 0, 1, false}, 310 + i);
    EXPECT_EQ(storage->moveTier(faller, 1, 0, 50).outcome, MoveOutcome::Moved);
    EXPECT_EQ(get(faller).losestreak, 0);
    EXPECT_EQ(get(faller).leagueType, 0);
}

TEST_P(StorageTest, ReportsFollowTheIntervalTheBotCeilingAndTheTickets) {
    std::int64_t a = make("Alice"), b = make("Bob"), c = make("Cem");
    // At least 110 seconds between reports, and at most two bot matches a day. From 1000, a report
    // at 1109 is one second early and one at 1110 is on time, so the refused one did not restart
    // the wait. At 1300 the interval is long over but it would be the third that day; one day and
    // one second after the first, there is room again.
    MatchRules rules{110, 2};
    EXPECT_EQ(storage->recordMatch({a, 0, a, 1, 0, false}, 1000, rules), MatchOutcome::Stored);
    EXPECT_EQ(storage->recordMatch({a, 0, a, 1, 0, false}, 1109, rules), MatchOutcome::TooSoon);
    EXPECT_EQ(storage->recordMatch({a, 0, a, 1, 0, false}, 1110, rules), MatchOutcome::Stored);
    EXPECT_EQ(storage->recordMatch({a, 0, a, 1, 0, false}, 1300, rules), MatchOutcome::BotCeiling);
    EXPECT_EQ(storage->recordMatch({a, 0, a, 1, 0, false}, 1000 + 86401, rules),
              MatchOutcome::Stored);

    // Two players: the pair's open ticket, in either order, for one report telling its result.
    EXPECT_EQ(storage->recordMatch({b, c, b, 1, 0, false}, 2000, {}), MatchOutcome::NoTicket);
    // The ticket names c first with 0:1 and the report names b first with 1:0. Both tell the same
    // result, so sides and scores must be compared crosswise.
    ASSERT_TRUE(filed(storage->fileTicket(seen(c, b, b, 0, 1), 2000, 2600)));
    // A ticket naming an unknown account is not filed.
    EXPECT_FALSE(filed(storage->fileTicket(seen(b, 999, b, 1, 0), 2000, 2600)));
    EXPECT_EQ(storage->recordMatch({b, a, b, 1, 0, false}, 2100, {}),
              MatchOutcome::NoTicket);  // another pair
    EXPECT_EQ(storage->recordMatch({b, c, c, 0, 1, false}, 2100, {}),
              MatchOutcome::ResultMismatch);  // not what was seen; the ticket stays
    EXPECT_EQ(storage->recordMatch({b, c, b, 1, 0, true}, 2100, {}),
              MatchOutcome::ResultMismatch);  // another kind
    EXPECT_EQ(storage->recordMatch({b, c, b, 1, 0, false}, 2100, {}), MatchOutcome::Stored);
    EXPECT_EQ(storage->recordMatch({c, b, b, 0, 1, false}, 2200, {}),
              MatchOutcome::NoTicket);  // used up
    // A ticket ends at its expiry time, not after it: filed until 3600, it no longer serves a
    // report made at 3600.
    ASSERT_TRUE(filed(storage->fileTicket(seen(b, c, c, 0, 1, true), 3000, 3600)));
    EXPECT_EQ(storage->recordMatch({c, b, c, 1, 0, true}, 3600, {}),
              MatchOutcome::NoTicket);  // expired
    // Of all the reports above naming b or c, one was stored, so each has one match.
    EXPECT_EQ(get(b).matches, 1);
    EXPECT_EQ(get(c).matches, 1);
    // A witnessed match is never too soon, though both played moments ago.
    ASSERT_TRUE(filed(storage->fileTicket(seen(a, c, a, 1, 0), 2150, 2800)));
    // Cem's last match was stored at 2100, 50 seconds earlier and well inside the 110 of the
    // rules, so the interval is not applied to a match with a ticket.
    EXPECT_EQ(storage->recordMatch({a, c, a, 1, 0, false}, 2150, rules), MatchOutcome::Stored);
}

TEST_P(StorageTest, ConcurrentReportsOfOnePlayerStoreOneAndClaimOne) {
    std::int64_t a = make("Alice");
    // Atomic because eight threads count into them; they are compared after the joins, where a
    // failure is reported once.
    std::atomic<int> stored{0}, raised{0};
    std::vector<std::thread> reporters;
    for (int i = 0; i < 8; ++i)
        reporters.emplace_back([&] {
            // All eight report the same second under a 110-second interval, so whichever comes
            // first shuts out the rest. The check and the write must be one step, or several would
            // pass the check together. A bot ceiling of 0 does not stop the first.
            if (storage->recordMatch({a, 0, a, 1, 0, false}, 5000, {110, 0}) ==
                MatchOutcome::Stored)
                ++stored;
        });
    // The threads must be joined before the loop below assigns new ones to the same slots:
    // assigning to a std::thread that is still joinable ends the process.
    for (auto& t : reporters) t.join();
    for (int i = 0; i < 8; ++i)
        reporters[i] = std::thread([&] {
            // One win at 5000, later than the 4900 asked for, and eight claims on it: the first to
            // use it up gets the 5 points.
            if (storage->claimWinRating(a, 5, 4900) == RatingOutcome::Raised) ++raised;
        });
    for (auto& t : reporters) t.join();
    EXPECT_EQ(stored.load(), 1);
    EXPECT_EQ(raised.load(), 1);
    EXPECT_EQ(get(a).matches, 1);
    EXPECT_EQ(get(a).rating, 5);
}

TEST_P(StorageTest, AWinRaisesTheRatingOnceWithinWhatItAllows) {
    std::int64_t a = make("Alice"), b = make("Bob");
    // The arguments are the player, the points claimed and the earliest time the win may have.
    // Without a match there is nothing to claim.
    EXPECT_EQ(storage->claimWinRating(a, 5, 0), RatingOutcome::NoFreshWin);
    storage->addRating(b, 200);
    match({a, b, a, 2, 1, false}, 1000);  // 200 above: up to 40
    // A claim outside the bounds does not use up the win: after 41 and 4 are refused, the same win
    // still pays 40 below.
    EXPECT_EQ(storage->claimWinRating(a, 41, 900), RatingOutcome::OutOfBounds);
    EXPECT_EQ(storage->claimWinRating(a, 4, 900), RatingOutcome::OutOfBounds);
    EXPECT_EQ(storage->claimWinRating(b, 5, 900), RatingOutcome::NoFreshWin);    // the loser
    EXPECT_EQ(storage->claimWinRating(a, 40, 1001), RatingOutcome::NoFreshWin);  // too old
    EXPECT_EQ(storage->claimWinRating(a, 40, 900), RatingOutcome::Raised);
    EXPECT_EQ(storage->claimWinRating(a, 40, 900), RatingOutcome::NoFreshWin);  // once
    EXPECT_EQ(get(a).rating, 40);

    // Each row holds the player's rating and the most a bot win may bring. At rating 0 the player
    // is level 1 and the bot rated 50, so 50 above gives 10; at 25 it is 25 above, which gives 5.
    // At 100 the player is level 2 and the bot rated 150, again 50 above and 10. At 150 the bot is
    // no stronger and the bound stays at 5.
    struct Case {
        std::int64_t rating, bound;
    } bot[] = {
        {0, 10}, {25, 5}, {100, 10}, {150, 5}, {400, 5}};  // the bot is rated 100 x level - 50
    for (const auto& k : bot) {
        std::int64_t p = make("bot" + std::to_string(k.rating));
        storage->addRating(p, k.rating);
        match({p, 0, p, 3, 0, false}, 2000);
        // One point too many first, then the bound itself, to pin the limit from both sides with
        // one win.
        EXPECT_EQ(storage->claimWinRating(p, k.bound + 1, 1900), RatingOutcome::OutOfBounds)
            << k.rating;
        EXPECT_EQ(storage->claimWinRating(p, k.bound, 1900), RatingOutcome::Raised) << k.rating;
    }
    // Friendly wins and bot wins are no claims.
    std::int64_t f = make("Friendly");
    match({f, b, f, 1, 0, true}, 3000);
    match({f, 0, 0, 0, 1, false}, 3001);
    // Both matches are later than 2900, so age is not the reason: the first was friendly and the
    // second was won by the bot.
    EXPECT_EQ(storage->claimWinRating(f, 5, 2900), RatingOutcome::NoFreshWin);
}

TEST_P(StorageTest, SessionsEndWhenIdleOrTooOldOrLoggedOut) {
    std::int64_t a = make("Alice");
    storage->addSession(a, "phone", 10'000, 10);
    // In order: the current time, the longest idle time, the longest lifetime and the least time
    // between two writes of the last use.
    SessionRules rules{0, 100, 1000, 10};
    // Sets the shared rules.now, asks once, then waits for the background write of the last use by
    // making a later one. Without that wait the next check might still see the old time.
    auto at = [&](std::int64_t now) {
        rules.now = now;
        bool ok = storage->sessionBelongsTo(a, "phone", rules);
        storage->setMaintenance("0");  // writes commit in order: the last use is written by now
        return ok;
    };
    EXPECT_TRUE(at(10'099));
    EXPECT_TRUE(at(10'198));   // the use at 10'099 was written
    EXPECT_TRUE(at(10'205));   // within the touch interval of the last write: not written again
    // 101 seconds after the written use at 10'198. The use at 10'205 would have left only 94, but
    // it came 7 seconds after the last write and so was not stored.
    EXPECT_FALSE(at(10'299));  // idle since 10'198
    storage->addSession(a, "tablet", 20'000, 10);
    rules.now = 20'950;
    // Steps of 50 seconds stay under the idle limit of 100, so only the age can end this session.
    // It still holds at 20'950 and is refused at 21'000, exactly 1000 seconds after its start.
    for (std::int64_t t = 20'050; t < 21'000; t += 50) {
        rules.now = t;
        EXPECT_TRUE(storage->sessionBelongsTo(a, "tablet", rules)) << t;
        storage->setMaintenance("0");
    }
    rules.now = 21'000;
    EXPECT_FALSE(storage->sessionBelongsTo(a, "tablet", rules));  // older than its lifetime
    storage->addSession(a, "laptop", 30'000, 10);
    storage->endSession(a, "laptop");
    // One second after its start, far from either limit, so the refusal comes from the logout.
    rules.now = 30'001;
    EXPECT_FALSE(storage->sessionBelongsTo(a, "laptop", rules));
}

TEST_P(StorageTest, EveryFewFailuresPauseAKeyEachPauseTwiceTheLastUpToTheCeiling) {
    // Each two failures start a pause, the first of 10 seconds and none above 35; after 1000 quiet
    // seconds the count starts over.
    FailureRule rule{2, 10, 35, 1000};
    auto fail = [&](std::int64_t now) {
        // Both keys are counted in one call. The second would need 100 failures to pause, so it
        // stays open throughout and does not affect the time returned.
        return storage->countFailure({{"k", rule}, {"other", {100, 1, 1, 1000}}}, now);
    };
    EXPECT_EQ(fail(100), 0);
    EXPECT_EQ(fail(100), 110);
    EXPECT_EQ(storage->blockedUntil({"k"}), 110);
    EXPECT_EQ(storage->blockedUntil({"other"}), 0);
    // The answer is still the end of the earlier pause, 110, which lies in the past at 200 and so
    // blocks nothing.
    EXPECT_EQ(fail(200), 110);  // one failure after a pause starts none
    EXPECT_EQ(fail(200), 220);
    // The pair at 300 would double the pause to 40 and is held at 35, ending at 335. The two
    // failures at 400 then give 435, again 35 and not 80.
    for (std::int64_t at : {300, 300, 400}) fail(at);
    EXPECT_EQ(fail(400), 435);   // at the ceiling
    EXPECT_EQ(fail(2000), 435);  // quiet longer than the window: counted afresh
    // After the fresh start the pause is back to its first length of 10 seconds.
    EXPECT_EQ(fail(2000), 2010);
    storage->clearFailures({"k"});
    // With several keys, 0 means that none is paused; a key without failures counts as open.
    EXPECT_EQ(storage->blockedUntil({"k", "nothing"}), 0);
}

TEST_P(StorageTest, ListsAreInRankOrderWithLimitAndOffset) {
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 6; ++i) {
        // Ratings rise with the number and even numbers are Turkey, so n5 leads overall and n4,
        // n2, n0 is the order in Turkey.
        ids.push_back(make("n" + std::to_string(i), i % 2 ? "Germany" : "Turkey"));
        storage->addRating(ids.back(), i * 10);
    }
    auto names = [](const std::vector<ListRow>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.username);
        return out;
    };
    EXPECT_EQ(names(storage->globalList(3)), (std::vector<std::string>{"n5", "n4", "n3"}));
    // Offset first, then limit: skipping n4 leaves n2 and n0.
    EXPECT_EQ(names(storage->countryList("Turkey", 1, 10)), (std::vector<std::string>{"n2", "n0"}));
    // All six share one group, since make() uses a size of 50, so the limit of 2 is what shortens
    // this list.
    EXPECT_EQ(names(storage->leagueList(get(ids[0]).league, 2)),
              (std::vector<std::string>{"n5", "n4"}));
    EXPECT_TRUE(storage->countryList("Chad", 0, 10).empty());
}

TEST_P(StorageTest, ResetCodeHasLimitedTriesExpiryAndResendPause) {
    std::int64_t a = make("Alice");
    ASSERT_TRUE(storage->putResetCode(a, {"code-1", 2000, 2}, 1000, 900));
    // A second request within the pause keeps the first code.
    EXPECT_FALSE(storage->putResetCode(a, {"code-2", 2000, 2}, 1010, 950));
    // A try is taken before the caller compares the code, so wrong guesses cannot go uncounted. Of
    // two tries, this call leaves 1, the next leaves 0 and the third finds none.
    auto first = storage->claimResetTry(a, 1100);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->codeHash, "code-1");
    EXPECT_EQ(first->triesLeft, 1);
    EXPECT_TRUE(storage->claimResetTry(a, 1100));
    EXPECT_FALSE(storage->claimResetTry(a, 1100));
    // A code that has been tried is replaced even within the pause.
    ASSERT_TRUE(storage->putResetCode(a, {"code-2", 2000, 2}, 1120, 1100));
    EXPECT_EQ(storage->claimResetTry(a, 1130)->codeHash, "code-2");

    ASSERT_TRUE(storage->putResetCode(a, {"code-3", 2000, 5}, 1500, 1200));
    // Five tries are left, but a code is no longer valid at the very second it expires.
    EXPECT_FALSE(storage->claimResetTry(a, 2000));  // expired
    ASSERT_TRUE(storage->putResetCode(a, {"code-4", 5000, 5}, 4000, 3900));
    // Completing the reset sets the password, removes the code and ends the player's sessions. At
    // 4001 the code would have had time and tries left, so it is refused because it is gone.
    EXPECT_TRUE(storage->completeReset(a, "new-hash"));
    EXPECT_EQ(get(a).passwordHash, "new-hash");
    EXPECT_FALSE(storage->claimResetTry(a, 4001));
    EXPECT_FALSE(owns(a, "session-Alice"));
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
    // The flag not set above stays false, so setting one flag must leave the others as they are.
    EXPECT_FALSE(x.matchtutored);
    EXPECT_TRUE(x.askedtorate);
    // Writes to an unknown account report false and create nothing to write to.
    EXPECT_FALSE(storage->setFlag(4242, PlayerFlag::MatchTutored));
    EXPECT_FALSE(storage->addRating(4242, 5));
}

TEST_P(StorageTest, SwitchesAndVersions) {
    // A new database starts with these values. They are kept as text, so 12.5 comes back exactly
    // as it was set.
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
    // Publishing 1.10 again must neither add a third row nor move it behind 1.20.
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].version, "1.10");
    EXPECT_EQ(v[0].date, "2026-01-05");
    EXPECT_TRUE(v[0].forceUpdate);
    EXPECT_EQ(v[1].version, "1.20");
}

TEST_P(StorageTest, TextIsStoredVerbatimNotInterpreted) {
    // The quote and bracket would end a value pasted into an SQL string. The text has to come back
    // unchanged, and the country with its apostrophe must also work as a search value.
    std::string tricky = "x'); DROP TABLE players; --";
    auto r =
        storage->createAccount({"Eve", "eve@example.org", tricky, "Cote D'Ivoire"}, 50, "s-eve", 1);
    ASSERT_EQ(r.outcome, CreateOutcome::Created);
    EXPECT_EQ(get(r.id).passwordHash, tricky);
    EXPECT_EQ(get(r.id).country, "Cote D'Ivoire");
    EXPECT_EQ(storage->countryList("Cote D'Ivoire", 0, 5).size(), 1u);
}

TEST(SqliteFileTest, TheDatabaseIsForItsOwnerOnly) {
    test::TestDatabase db(Backend::Sqlite);
    const std::string path = db.settings().sqlitePath;
    {
        auto storage = openStorage(db.settings(), 2);
        // A write makes sure that the -wal and -shm files exist. They are checked while storage is
        // still open, because SQLite removes them when the last connection closes.
        storage->setMaintenance("1");
        for (const char* suffix : {"", "-wal", "-shm"}) {
            struct stat st {};
            ASSERT_EQ(::stat((path + suffix).c_str(), &st), 0) << suffix;
            // The mask drops the file type bits, leaving the permissions: read and write for the
            // owner, nothing for others.
            EXPECT_EQ(st.st_mode & 0777, 0600u) << suffix;
        }
    }
    ::chmod(path.c_str(), 0644);
    try {
        // The storage above was closed at the end of its block, so this is a new open that meets
        // the loosened permissions. It must throw, and the message must name the command that puts
        // them right.
        openStorage(db.settings(), 2);
        ADD_FAILURE() << "opened a database that others can read";
    } catch (const StorageError& e) {
        EXPECT_NE(std::string(e.what()).find("chmod 600"), std::string::npos) << e.what();
    }
}

// Each StorageTest runs once per backend, with the backend's name in the test name. The PostgreSQL
// runs are listed even without a server and are then skipped in SetUp.
INSTANTIATE_TEST_SUITE_P(Backends, StorageTest,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return test::backendName(info.param); });

}  // namespace
}  // namespace tiltaro::web
