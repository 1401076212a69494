/*
 * Stateless integer rules for levels, rating gains and moves between tiers.
 */
#include "LeagueRules.h"

#include <algorithm>

namespace tiltaro::web {
namespace {

constexpr int kStreakForQualification = 2;
constexpr std::int64_t kStreakForDrop = 11;  // the drop test is D >= 11 - D

// C++ division truncates towards zero: -7 / 5 is -1, and the correction makes it -2.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

std::int64_t levelOf(std::int64_t rating) {
    if (rating < 100) return 1;
    // Rating 250 gives level 2, since 100 <= 250 but 400 > 250.
    std::int64_t level = 1;
    while (100 * level * level <= rating) ++level;
    return level;
}

std::int64_t ratingGainBound(std::int64_t winnerRating, std::int64_t opponentRating) {
    return std::max(floorDiv(opponentRating - winnerRating, 5), kMinRatingGain);
}

std::int64_t botRatingGainBound(std::int64_t playerRating) {
    // At rating 250 the bot counts as 150, the middle of level 2's number range.
    return ratingGainBound(playerRating, 100 * levelOf(playerRating) - 50);
}

bool mayQualify(int tier, std::int64_t winstreak, std::int64_t rating) {
    return tier >= 0 && tier < kTopTier && winstreak >= tier + kStreakForQualification &&
           levelOf(rating) >= 2 * tier + 2;
}

// A streak of 6 passes (6 >= 5), while 5 does not (5 < 6).
bool mayDrop(int tier, std::int64_t losestreak) {
    return tier >= 1 && losestreak >= kStreakForDrop - losestreak;
}

}  // namespace tiltaro::web
