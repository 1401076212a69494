#include "botmatch/WinScreenBot.h"

#include "botmatch/dungeonKeeper.h"
#include "platform/engine/AppContext.h"

namespace tiltaro::botmatch {

WinScreenBot* WinScreenBot::Instance(AppContext& app) { return app.instance<WinScreenBot>(); }

void WinScreenBot::awake() { app().setInstance(this); }

float WinScreenBot::ratingGain() {
    auto* manager = dungeonKeeper::Instance(app());
    MatchRatingGain = manager ? manager->RatingIncrease : 0.0f;
    return MatchRatingGain;
}

void WinScreenBot::ratingShown() {
    if (LevelUp) LevelUp->setActive(NextLevelMinRating <= RatingAfterMatch);
}

}  // namespace tiltaro::botmatch
