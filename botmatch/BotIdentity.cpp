/*
 * Draws the bot's identity from the player's standing and the given random source, without
 * touching any stored state. A guest gets only a name; the other fields keep their defaults.
 */
#include "botmatch/BotIdentity.h"

#include <algorithm>
#include <cmath>

#include "botmatch/roster/Roster.h"
#include "core/Rules.h"
#include "platform/engine/Random.h"

namespace tiltaro::botmatch {

int levelOf(float rating) {
    // The fraction is dropped before the text is made: 199.9 is passed on as "199".
    return core::CalculateLevel(std::to_string(static_cast<long long>(std::floor(rating))));
}

BotIdentity drawBotIdentity(const PlayerStanding& player, Random& random) {
    BotIdentity bot;
    if (!player.loggedIn) {
        bot.name = "Guest_" + std::to_string(std::lround(random.rangeFloat(200.0f, 1000.0f)));
        return bot;
    }
    const RosterTable roster = makeRoster();
    if (!roster.empty()) {
        const auto& row =
            roster[static_cast<size_t>(random.rangeInt(0, static_cast<int>(roster.size())))];
        bot.name = row[RosterNicknameColumn];
        bot.country = row[RosterCountryColumn];
    }
    const int level = levelOf(player.rating);
    bot.level = static_cast<float>(std::max(random.rangeInt(level - 1, level + 1), 1));
    bot.rating = static_cast<float>(
        (core::CalculateMinRating(bot.level + 1.0f) - core::CalculateMinRating(bot.level)) / 2);
    // The upper bound is excluded: league 3 gives 2 or 3, and league 0 gives -1 or 0, both clamped
    // to 0.
    bot.league = std::clamp(random.rangeInt(player.league - 1, player.league + 1), 0, 6);
    return bot;
}

}  // namespace tiltaro::botmatch
