// What the two end screens share: the stored rating and level of the player and the level bar
// positions before and after the match's rating gain.
#pragma once

#include <optional>

namespace tiltaro {
class IPreferences;
}

namespace tiltaro::match {

struct EndScreenRating {
    float currentRating = 0.0f;
    float currentLevel = 0.0f;
    float currentLevelMinRating = 0.0f;
    float nextLevelMinRating = 0.0f;
    float ratingAfterMatch = 0.0f;
    float sliderStart = 0.0f;
    float sliderFinal = 0.0f;
};

// Nothing when "rating" or "level" is not stored (a guest).
std::optional<EndScreenRating> endScreenRating(const IPreferences& prefs, float gain);

}  // namespace tiltaro::match
