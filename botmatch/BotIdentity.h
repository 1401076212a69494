// Who the bot plays as: a made-up player from the roster for a logged-in player, with a level and
// league drawn next to the player's own, or a numbered guest for a guest.
#pragma once

#include <string>

namespace tiltaro {
class Random;
}

namespace tiltaro::botmatch {

// The player the bot is measured against.
struct PlayerStanding {
    bool loggedIn = false;
    std::string id = "0";
    float rating = 0.0f;
    int league = 0;
};

struct BotIdentity {
    std::string id = "0";
    std::string name;
    std::string country = "hqx";
    float rating = 0.0f;
    float level = 1.0f;  // a whole number
    int league = 0;      // 0..6; also the bot's strength
    int skin = 1;
};

// A roster row and a level of the player's or one below (at least 1) and a league of the player's
// or one below (0..6) for a logged-in player; "Guest_" and a number 200..1000 for a guest. The
// pretended rating lies in the middle of the level.
BotIdentity drawBotIdentity(const PlayerStanding& player, Random& random);

// The player's level, from the rating's whole part.
int levelOf(float rating);

}  // namespace tiltaro::botmatch
