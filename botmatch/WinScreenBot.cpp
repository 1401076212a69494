/*
 * Supplies BotEndScreen with this match's rating gain, read through IMatchState and 0 when there
 * is none, then shows the LevelUp badge once RatingAfterMatch has reached NextLevelMinRating.
 */
#include "botmatch/WinScreenBot.h"

#include "core/MatchState.h"
#include "platform/engine/AppContext.h"

namespace tiltaro::botmatch {

WinScreenBot* WinScreenBot::Instance(AppContext& app) { return app.instance<WinScreenBot>(); }

void WinScreenBot::awake() { app().setInstance(this); }

float WinScreenBot::ratingGain() {
    auto* state = app().registry().find<core::IMatchState>();
    MatchRatingGain = state ? state->ratingGain() : 0.0f;
    return MatchRatingGain;
}

void WinScreenBot::ratingShown() {
    if (LevelUp) LevelUp->setActive(NextLevelMinRating <= RatingAfterMatch);
}

}  // namespace tiltaro::botmatch
