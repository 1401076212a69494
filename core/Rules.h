// Small rules shared by every mode: colour texts, the level ladder, the one-in-three roll, the win
// and loss streak counters and league names. Each is implemented once, here.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Math.h"

namespace tiltaro {
class IPreferences;
class Random;
}  // namespace tiltaro

namespace tiltaro::core {

// "FF8C42", "#5E5E9A" or an 8-digit text with its own alpha byte.
Color ToColor(std::string_view hex);
// Level of a rating given as whole-number text; 1 for text that is not a whole number.
int CalculateLevel(std::string_view rating_as_text);
// Lowest rating of a level.
int CalculateMinRating(float level);
// True about one time in three.
bool RollDice(Random& random);
// Updates "winstreak" and "losestreak" after a finished match; a missing or unreadable counter
// counts as 0.
void IncreaseStreak(IPreferences& prefs, bool won);
// "Wooden" .. "Splinter" for 0..6, "" otherwise.
std::string GetLeagueName(int leagueType);

// Whole-number text parse that never throws; nullopt-like fallback value on bad text.
int parseIntOr(std::string_view text, int fallback);
float parseFloatOr(std::string_view text, float fallback);
// A score or other whole number held in a float, in its shortest decimal form ("3", not "3.0").
std::string shortNumber(float value);

}  // namespace tiltaro::core
