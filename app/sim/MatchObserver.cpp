/*
 * Each frame's state is compared with the copy kept from the last one, and only the differences
 * are stored, as events in seconds since the first frame that had both match objects. The summary
 * then joins these stored events with names and scores read live from the match, so it has to run
 * while those objects still exist to hold a score. Without them it still gives goals, turns and
 * power-ups.
 */
#include "app/sim/MatchObserver.h"

#include "botmatch/coinShoot.h"
#include "botmatch/dungeonKeeper.h"
#include "core/ResourceNames.h"
#include "core/Rules.h"
#include "platform/engine/AppContext.h"

namespace tiltaro::app {

using botmatch::coinShoot;
using botmatch::dungeonKeeper;

void MatchObserver::observe(AppContext& app) {
    coinShoot* shot = coinShoot::Instance(app);
    dungeonKeeper* manager = dungeonKeeper::Instance(app);
    if (!shot || !manager) return;
    double now = app.time().time;
    if (!seen_) {
        seen_ = true;
        startTime_ = now;
        turns_ = 1;
        inactive_ = shot->inactive;
    }
    double t = now - startTime_;
    // The loop writes one entry per point, so a jump from 1 to 3 gives two goals with the same
    // time. A score that falls adds nothing.
    while (shot->playerScore > playerScore_) {
        playerScore_ += 1;
        goals_.push_back({t, "player"});
    }
    while (shot->vexoScore > botScore_) {
        botScore_ += 1;
        goals_.push_back({t, "bot"});
    }
    if (shot->inactive != inactive_) {
        inactive_ = shot->inactive;
        ++turns_;
    }
    // The flag stays up for several frames, so just its change from down to up counts. The copies
    // below must be updated after both tests, or no change would ever show.
    if (shot->powerUpThisTurn && !playerPowerUp_)
        powerUps_.push_back({t, "player", shot->powerUpName});
    if (shot->botPowerupThisTurn && !botPowerUp_)
        powerUps_.push_back({t, "bot", shot->botPowerupName});
    playerPowerUp_ = shot->powerUpThisTurn;
    botPowerUp_ = shot->botPowerupThisTurn;
    overtime_ = overtime_ || manager->OvertimeTriggered;
    // Both flags are needed, and the first frame that has them fixes the end time.
    if (!finished_ && shot->MatchFinished && manager->endrituals) {
        finished_ = true;
        finishedAt_ = t;
    }
}

nlohmann::json MatchObserver::summary(AppContext& app) const {
    nlohmann::json j;
    dungeonKeeper* manager = dungeonKeeper::Instance(app);
    coinShoot* shot = coinShoot::Instance(app);
    if (manager) {
        j["bot"] = {{"name", manager->BotName},
                    {"country", manager->BotCountry},
                    {"flag", core::flagResource(manager->BotCountry)},
                    {"level", static_cast<int>(manager->BotLevel)},
                    {"league", manager->BotLeagueType},
                    {"league_name", core::GetLeagueName(manager->BotLeagueType)}};
    }
    nlohmann::json goals = nlohmann::json::array();
    for (const Goal& g : goals_) goals.push_back({{"time", g.time}, {"side", g.side}});
    j["goals"] = goals;
    j["turns"] = turns_;
    nlohmann::json ups = nlohmann::json::array();
    for (const PowerUp& p : powerUps_)
        ups.push_back({{"time", p.time}, {"side", p.side}, {"name", p.name}});
    j["power_ups"] = ups;
    j["overtime"] = overtime_;
    j["finished"] = finished_;
    if (finished_) j["finished_at"] = finishedAt_;
    if (shot) {
        j["score"] = {{"player", static_cast<int>(shot->playerScore)},
                      {"bot", static_cast<int>(shot->vexoScore)}};
        if (finished_) j["winner"] = shot->playerScore > shot->vexoScore ? "player" : "bot";
    }
    return j;
}

}  // namespace tiltaro::app
