// The game's own rules for levels, rating gains and league moves, as the
// service checks what a client reports against them.
#pragma once

#include <cstdint>

namespace tiltaro::web {

inline constexpr int kTopTier = 6;
inline constexpr std::int64_t kMinRatingGain = 5;

// Level L starts at rating 100 (L - 1)^2.
std::int64_t levelOf(std::int64_t rating);

// The most a win can raise the winner's rating: a fifth of the difference
// to the opponent's rating, at least kMinRatingGain.
std::int64_t ratingGainBound(std::int64_t winnerRating, std::int64_t opponentRating);
// Against the bot, whose rating is 100 x its level - 50 and whose level is
// at most the player's own.
std::int64_t botRatingGainBound(std::int64_t playerRating);

// Up from `tier`: a win streak of tier + 2 and level 2 x tier + 2, below the top tier.
bool mayQualify(int tier, std::int64_t winstreak, std::int64_t rating);
// Down from `tier`: six lost matches in a row, above tier 0.
bool mayDrop(int tier, std::int64_t losestreak);

}  // namespace tiltaro::web
