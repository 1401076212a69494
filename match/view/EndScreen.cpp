/*
 * Fills the end screen when it is enabled, then animates the rating. onEnable() writes the score
 * each time, but firstShowing() runs once per component: it stores the start and end values and
 * sets effects_. While that flag is set, update() moves the counter and the bar between those
 * values.
 */
#include "match/view/EndScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/MatchState.h"
#include "core/Rules.h"
#include "match/view/EndScreenRating.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::match {

void EndScreen::onEnable() {
    if (def_.horn) def_.horn->play();
    // A rematch's screen shows its own score, with the numbers of the first showing.
    writeScore();
    if (!shownBefore_) {
        shownBefore_ = true;
        firstShowing();
    }
}

void EndScreen::writeScore() {
    auto* state = app().registry().find<core::IMatchState>();
    if (!state || !def_.score) return;
    def_.score->setText(core::shortNumber(state->goals(core::Side::Own)) + " - " +
                        core::shortNumber(state->goals(core::Side::Opponent)));
}

void EndScreen::firstShowing() {
    auto* state = app().registry().find<core::IMatchState>();
    // Without a match state a win gains 0 too, so counter and bar stay where they start.
    gain_ = def_.win && state ? state->ratingGain() : 0.0f;
    effects_ = true;
    elapsed_ = 0.0f;
    auto rating = endScreenRating(app().prefs(), gain_);
    if (!rating) return;  // a guest: counter and bar stay at 0
    currentRating_ = rating->currentRating;
    ratingAfterMatch_ = rating->ratingAfterMatch;
    sliderStart_ = rating->sliderStart;
    sliderFinal_ = rating->sliderFinal;
    if (def_.currentLevel) def_.currentLevel->setText(core::shortNumber(rating->currentLevel));
    if (def_.nextLevel) def_.nextLevel->setText(core::shortNumber(rating->currentLevel + 1.0f));
    log().info(std::to_string(sliderStart_) + " -> " + std::to_string(sliderFinal_));
    // Reaching the next level's minimum exactly already counts as a level up.
    const bool levelUp = rating->nextLevelMinRating <= rating->ratingAfterMatch;
    if (def_.levelUp) def_.levelUp->setActive(levelUp);
    if (def_.levelTitle && levelUp) def_.levelTitle->setText("Level Up!");
}

void EndScreen::update() {
    if (!effects_) return;
    elapsed_ += deltaTime();
    // The clamp keeps a late frame from overshooting: 0.98 s plus a 0.05 s frame gives 1.03, so t
    // is 1.
    const float t = std::clamp(elapsed_, 0.0f, 1.0f);
    // Rounded down on the way: from 100 to 105, t = 0.5 gives 102.5 and shows 102.
    if (def_.ratingCounter)
        def_.ratingCounter->setText(std::to_string(static_cast<int>(
            std::floor(currentRating_ + (ratingAfterMatch_ - currentRating_) * t))));
    if (def_.levelSlider)
        def_.levelSlider->setValue(sliderStart_ + (sliderFinal_ - sliderStart_) * t);
    // Checked after the writes, so the frame that ends the run still shows the final values.
    if (elapsed_ >= 1.0f) effects_ = false;
}

}  // namespace tiltaro::match
