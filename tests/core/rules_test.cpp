/*
 * Checks the small rules used around a match: colour texts, rating levels, league names, the dice
 * roll, win and lose streaks and number formatting. Most are plain input and output tables; the
 * streak tests go through an in-memory preference store and the dice test draws from a seeded
 * generator.
 */
#include "core/Rules.h"

#include <gtest/gtest.h>

#include "MapStores.h"
#include "platform/engine/Random.h"

namespace tiltaro::core {
namespace {

// The leading # is optional and six digits mean full opacity. The pair 8C is 140, and 140 / 255 =
// 0.549; the fourth pair is alpha, so 80 gives 128 / 255 = 0.502. The tolerance is below one
// colour step of 1 / 255.
TEST(ToColor, ReadsSixAndEightDigitTexts) {
    struct Case {
        const char* text;
        Color expected;
    } cases[] = {
        {"FF8C42", {1.0f, 0.549f, 0.259f, 1.0f}},
        {"#5E5E9A", {0.369f, 0.369f, 0.604f, 1.0f}},
        {"FDBB30", {0.992f, 0.733f, 0.188f, 1.0f}},
        {"11223380", {0.067f, 0.133f, 0.2f, 0.502f}},
    };
    for (const auto& c : cases) {
        Color got = ToColor(c.text);
        EXPECT_NEAR(got.r, c.expected.r, 0.002f) << c.text;
        EXPECT_NEAR(got.g, c.expected.g, 0.002f) << c.text;
        EXPECT_NEAR(got.b, c.expected.b, 0.002f) << c.text;
        EXPECT_NEAR(got.a, c.expected.a, 0.002f) << c.text;
    }
}

TEST(LevelLadder, LevelsAndTheirLowestRatings) {
    struct Case {
        const char* rating;
        int level;
    } cases[] = {{"0", 1},   {"99", 1},     {"100", 2}, {"399", 2}, {"400", 3},
                 {"900", 4}, {"10000", 11}, {"abc", 1}, {"-5", 1},  {"", 1}};
    for (const auto& c : cases) EXPECT_EQ(CalculateLevel(c.rating), c.level) << c.rating;

    // The thresholds are 100 * (level - 1) squared, and a rating equal to a threshold already has
    // the higher level: 399 is level 2, 400 is level 3. Text that is no number, or a negative one,
    // falls back to level 1.
    const int minRatings[] = {0, 100, 400, 900, 1600, 2500, 3600};
    for (int level = 1; level <= 7; ++level)
        EXPECT_EQ(CalculateMinRating(level), minRatings[level - 1]);

    // Ties the two functions together: a rating must lie in the span of its own level. For 700 the
    // level is 3, and 400 <= 700 < 900.
    for (int r = 0; r <= 20000; r += 7) {
        int level = CalculateLevel(std::to_string(r));
        EXPECT_LE(CalculateMinRating(level), r);
        EXPECT_GT(CalculateMinRating(level + 1), r);
    }
}

TEST(LeagueNames, CoverTheSevenTiersOnly) {
    EXPECT_EQ(GetLeagueName(0), "Wooden");
    EXPECT_EQ(GetLeagueName(3), "Gold");
    EXPECT_EQ(GetLeagueName(6), "Splinter");
    // Indexes just outside both ends give an empty name instead of reading past the table.
    EXPECT_EQ(GetLeagueName(7), "");
    EXPECT_EQ(GetLeagueName(-1), "");
}

TEST(RollDice, HitsAboutOneTimeInThree) {
    // The fixed seed makes the run repeatable, and over 30000 rolls the margin is more than five
    // standard deviations.
    Random random(1234);
    int hits = 0;
    for (int i = 0; i < 30000; ++i) hits += RollDice(random) ? 1 : 0;
    EXPECT_NEAR(hits / 30000.0, 0.33, 0.015);
}

TEST(IncreaseStreak, GrowsOneCounterAndResetsTheOther) {
    testing::MapPreferences prefs;
    // Both counters start above zero, so a missing reset would show as clearly as a missing
    // increase. They are stored as text, not as integers.
    prefs.setString("winstreak", "3");
    prefs.setString("losestreak", "5");
    IncreaseStreak(prefs, true);
    EXPECT_EQ(prefs.getString("winstreak"), "4");
    EXPECT_EQ(prefs.getString("losestreak"), "0");

    prefs.setString("winstreak", "3");
    prefs.setString("losestreak", "5");
    IncreaseStreak(prefs, false);
    EXPECT_EQ(prefs.getString("winstreak"), "0");
    EXPECT_EQ(prefs.getString("losestreak"), "6");
}

TEST(IncreaseStreak, TreatsMissingOrBrokenCountersAsZero) {
    testing::MapPreferences guest;
    IncreaseStreak(guest, true);
    EXPECT_EQ(guest.getString("winstreak"), "1");
    // The other counter is written as "0" even though it did not exist before.
    EXPECT_EQ(guest.getString("losestreak"), "0");

    testing::MapPreferences broken;
    broken.setString("losestreak", "lots");
    IncreaseStreak(broken, false);
    // The unreadable text counts as 0 and is then raised to 1, so a damaged counter repairs
    // itself.
    EXPECT_EQ(broken.getString("losestreak"), "1");
}

TEST(ShortNumber, WritesWholeNumbersWithoutDecimals) {
    // A whole value must appear without a trailing ".0", while 2.5 keeps its fraction.
    EXPECT_EQ(shortNumber(3.0f), "3");
    EXPECT_EQ(shortNumber(0.0f), "0");
    EXPECT_EQ(shortNumber(12.0f), "12");
    EXPECT_EQ(shortNumber(2.5f), "2.5");
}

}  // namespace
}  // namespace tiltaro::core
