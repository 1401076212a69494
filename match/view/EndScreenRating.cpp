#include "match/view/EndScreenRating.h"

#include "core/Rules.h"
#include "platform/storage/Preferences.h"

namespace tiltaro::match {

namespace {
// The account keys hold integer text; a value stored as an integer is read as well.
int storedInt(const IPreferences& prefs, std::string_view key) {
    return core::parseIntOr(prefs.getString(key), prefs.getInt(key));
}
}  // namespace

std::optional<EndScreenRating> endScreenRating(const IPreferences& prefs, float gain) {
    if (!prefs.hasKey("rating") || !prefs.hasKey("level")) return std::nullopt;
    EndScreenRating r;
    r.currentRating = static_cast<float>(storedInt(prefs, "rating"));
    r.currentLevel = static_cast<float>(storedInt(prefs, "level"));
    r.currentLevelMinRating = static_cast<float>(core::CalculateMinRating(r.currentLevel));
    r.nextLevelMinRating = static_cast<float>(core::CalculateMinRating(r.currentLevel + 1.0f));
    r.ratingAfterMatch = r.currentRating + gain;
    float span = r.nextLevelMinRating - r.currentLevelMinRating;
    if (span <= 0.0f) span = 1.0f;  // a stored level below 1 would give an empty span
    r.sliderStart = (r.currentRating - r.currentLevelMinRating) / span;
    r.sliderFinal = (r.ratingAfterMatch - r.currentLevelMinRating) / span;
    return r;
}

}  // namespace tiltaro::match
