/*
 * Fills in a finished bot match's end screen and animates the rating counter and level bar.
 * Enabling the screen starts the work: the first time, the stored rating is turned into start and
 * end values, which update then blends frame by frame until it switches itself off. Later showings
 * only replay the horn.
 */
#include "botmatch/BotEndScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "botmatch/EndScreenRating.h"
#include "core/MatchState.h"
#include "core/Rules.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::botmatch {

void BotEndScreen::onEnable() {
    if (AudioSource* h = horn()) h->play();
    if (!shownBefore_) {
        // Set before the call, so enabling the screen again from inside firstShowing cannot repeat
        // it.
        shownBefore_ = true;
        firstShowing();
    }
}

void BotEndScreen::firstShowing() {
    const float gain = ratingGain();
    // Switched on before the guest check, so update also runs for a guest and writes zeros.
    effects = true;
    elapsed = 0.0f;
    if (auto* state = app().registry().find<core::IMatchState>(); state && Score)
        Score->setText(core::shortNumber(state->goals(core::Side::Own)) + " - " +
                       core::shortNumber(state->goals(core::Side::Opponent)));

    auto rating = endScreenRating(app().prefs(), gain);
    if (!rating) return;  // a guest: counter and bar stay at 0
    CurrentRating = rating->currentRating;
    CurrentLevel = rating->currentLevel;
    if (CurrentLevelField) CurrentLevelField->setText(core::shortNumber(CurrentLevel));
    if (NextLevelField) NextLevelField->setText(core::shortNumber(CurrentLevel + 1.0f));
    CurrentLevelMinRating = rating->currentLevelMinRating;
    NextLevelMinRating = rating->nextLevelMinRating;
    RatingAfterMatch = rating->ratingAfterMatch;
    SliderStartPosition = rating->sliderStart;
    SliderFinalPosition = rating->sliderFinal;
    ratingShown();
}

void BotEndScreen::update() {
    if (!effects) return;
    elapsed += deltaTime();
    // Clamping makes the last step land exactly on the final values. Halfway from 120 to 135 the
    // counter shows floor(127.5) = 127.
    float t = std::clamp(elapsed, 0.0f, 1.0f);
    if (RatingCounter)
        RatingCounter->setText(std::to_string(
            static_cast<int>(std::floor(CurrentRating + (RatingAfterMatch - CurrentRating) * t))));
    if (LevelSlider)
        LevelSlider->setValue(SliderStartPosition +
                              (SliderFinalPosition - SliderStartPosition) * t);
    if (elapsed >= 1.0f) effects = false;
}

}  // namespace tiltaro::botmatch
