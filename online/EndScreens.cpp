/*
 * Adds the online match's score, rating gain and level-up notice to the shared end screen. The
 * score is written after the base class's onEnable, while ratingGain and ratingShown are hooks
 * overriding the base's.
 */
#include "online/EndScreens.h"

#include "core/MatchState.h"
#include "core/Rules.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::online {

namespace {

// Own goals come first, so 2 own and 1 conceded reads "2 - 1". Without a match state the text
// stays as it was.
void writeScore(AppContext& app, Text* score) {
    auto* state = app.registry().find<core::IMatchState>();
    if (!state || !score) return;
    score->setText(core::shortNumber(state->goals(core::Side::Own)) + " - " +
                   core::shortNumber(state->goals(core::Side::Opponent)));
}

void logBar(Log& log, float start, float final) {
    log.info(std::to_string(start) + " -> " + std::to_string(final));
}

}  // namespace

WinScreen* WinScreen::Instance(AppContext& app) { return app.instance<WinScreen>(); }

void WinScreen::awake() { app().setInstance(this); }

void WinScreen::onDestroy() {
    if (app().instance<WinScreen>() == this) app().setInstance<WinScreen>(nullptr);
}

void WinScreen::onEnable() {
    BotEndScreen::onEnable();
    writeScore(app(), Score);
}

// With no match state the gain is 0, so the rating does not move.
float WinScreen::ratingGain() {
    auto* state = app().registry().find<core::IMatchState>();
    MatchRatingGain = state ? state->ratingGain() : 0.0f;
    return MatchRatingGain;
}

void WinScreen::ratingShown() {
    logBar(log(), SliderStartPosition, SliderFinalPosition);
    // Reaching the threshold exactly counts: a minimum of 100 and a rating of 100 show the notice.
    if (LevelUp) LevelUp->setActive(NextLevelMinRating <= RatingAfterMatch);
}

void LostScreen::onEnable() {
    BotEndScreen::onEnable();
    writeScore(app(), Score);
}

void LostScreen::ratingShown() {
    logBar(log(), SliderStartPosition, SliderFinalPosition);
    if (LevelTitle && NextLevelMinRating <= RatingAfterMatch) LevelTitle->setText("Level Up!");
}

}  // namespace tiltaro::online
