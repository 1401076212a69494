// Ranks at login: higher ratings first, then earlier accounts; others as a snapshot saw them,
// the player who asks as it stands now.
#include <gtest/gtest.h>

#include "RankIndex.h"
#include "TestDatabase.h"

namespace tiltaro::web {
namespace {

using test::Backend;

class RankIndexTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp here, so db and storage stay null, and gtest then leaves
        // out the test body that would use them.
        if (GetParam() == Backend::Postgres && !test::postgresConninfo())
            GTEST_SKIP() << "TILTARO_TEST_PG is not set";
        db = std::make_unique<test::TestDatabase>(GetParam());
        storage = openStorage(db->settings(), 4);
    }
    // Accounts made earlier win ties, so the order of calls matters as much as the ratings.
    std::int64_t make(const std::string& name, const std::string& country, int rating) {
        auto r = storage->createAccount({name, name + "@example.org", "h", country}, 50, name, 1);
        storage->addRating(r.id, rating);
        return r.id;
    }
    Account get(std::int64_t id) { return storage->accountById(id).value(); }

    // Members are destroyed in reverse order, so storage goes before the database it was opened
    // on; keep db declared first.
    std::unique_ptr<test::TestDatabase> db;
    std::unique_ptr<Storage> storage;
};

TEST_P(RankIndexTest, RanksCountHigherRatingsThenEarlierAccounts) {
    std::int64_t a = make("Alice", "Turkey", 10), b = make("Bob", "Turkey", 30),
                 c = make("Cem", "Germany", 30), d = make("Dan", "Turkey", 10);
    RankIndex exact(*storage, std::chrono::milliseconds(0));
    struct Case {
        std::int64_t id;
        // Bob and Cem tie at 30 and Bob's account is older, so Cem is second in league and
        // globally, yet first in Germany.
        Ranks expected;  // league, country, global
    } cases[] = {{b, {1, 1, 1}}, {c, {2, 1, 2}}, {a, {3, 2, 3}}, {d, {4, 3, 4}}};
    for (const auto& k : cases) {
        Ranks r = exact.ranks(get(k.id));
        EXPECT_EQ(r.league, k.expected.league) << k.id;
        EXPECT_EQ(r.country, k.expected.country) << k.id;
        EXPECT_EQ(r.global, k.expected.global) << k.id;
    }
}

TEST_P(RankIndexTest, TheAskingPlayerIsPlacedAsItIsNowAgainstASnapshotOfTheOthers) {
    std::int64_t a = make("Alice", "Turkey", 10);
    make("Bob", "Turkey", 30);
    RankIndex cached(*storage, std::chrono::hours(1));
    std::int64_t late = make("Late", "Turkey", 50);  // after the snapshot
    storage->addRating(a, 25);
    EXPECT_EQ(cached.ranks(get(a)).global, 1);  // 35 beats Bob's 30; Late is not seen yet
    // Late is missing from the snapshot but is still placed by its own 50, ahead of Bob's 30.
    EXPECT_EQ(cached.ranks(get(late)).global, 1);
    Account moved = get(a);
    // Only this local copy changes; the stored account stays in Turkey.
    moved.country = "Chad";  // a country no snapshot entry has
    EXPECT_EQ(cached.ranks(moved).country, 1);
    // Late's 50 counts here at once, ahead of Alice's 35, while Bob's 30 stays behind.
    EXPECT_EQ(cached.ranks(get(a)).league, 2) << "league ranks are counted as they are";
}

INSTANTIATE_TEST_SUITE_P(Backends, RankIndexTest,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return test::backendName(info.param); });

}  // namespace
}  // namespace tiltaro::web
