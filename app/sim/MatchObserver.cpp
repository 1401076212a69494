/*
 * Builds a log of a bot match by comparing the state the match reports now with the copy kept from
 * the previous call. Each difference becomes a goal, a turn or a power-up entry, stamped in
 * seconds since the first call that found a manager. observe() therefore has to run frame by
 * frame, and summary() then joins the collected entries with what the manager still reports.
 */
#include "app/sim/MatchObserver.h"

#include "botmatch/BotMatchManager.h"
#include "core/ResourceNames.h"
#include "core/Rules.h"
#include "platform/engine/AppContext.h"

namespace tiltaro::app {

using botmatch::BotMatchManager;
using match::Side;

namespace {
std::string powerUpName(const match::Match& m, Side side) {
    const auto p = m.powerUp(side);
    return p ? BotMatchManager::powerUpOperation(side, *p) : std::string();
}
}  // namespace

void MatchObserver::observe(AppContext& app) {
    BotMatchManager* manager = BotMatchManager::Instance(app);
    if (!manager) return;
    const match::Match& m = manager->match();
    double now = app.time().time;
    const bool botShoots = m.shooter() == Side::Opponent;
    // The clock starts here, not at scene load: first seen at 12.5, a goal at 20.0 is logged as
    // 7.5. The side shooting now counts as turn 1.
    if (!seen_) {
        seen_ = true;
        startTime_ = now;
        turns_ = 1;
        inactive_ = botShoots;
    }
    double t = now - startTime_;
    // A loop, so two goals between calls give two entries with the same time.
    while (static_cast<float>(m.goals(Side::Own)) > playerScore_) {
        playerScore_ += 1;
        goals_.push_back({t, "player"});
    }
    while (static_cast<float>(m.goals(Side::Opponent)) > botScore_) {
        botScore_ += 1;
        goals_.push_back({t, "bot"});
    }
    // Only a change of shooter counts, so a second shot by the same side stays in the same turn.
    if (botShoots != inactive_) {
        inactive_ = botShoots;
        ++turns_;
    }
    const bool playerPowerUp = m.powerUpThisTurn(Side::Own);
    const bool botPowerUp = m.powerUpThisTurn(Side::Opponent);
    // Logged when the flag goes from false to true; while it stays true nothing is added.
    if (playerPowerUp && !playerPowerUp_)
        powerUps_.push_back({t, "player", powerUpName(m, Side::Own)});
    if (botPowerUp && !botPowerUp_) powerUps_.push_back({t, "bot", powerUpName(m, Side::Opponent)});
    playerPowerUp_ = playerPowerUp;
    botPowerUp_ = botPowerUp;
    overtime_ = overtime_ || m.overtime();
    if (!finished_ && m.finished()) {
        finished_ = true;
        finishedAt_ = t;
    }
}

nlohmann::json MatchObserver::summary(AppContext& app) const {
    nlohmann::json j;
    BotMatchManager* manager = BotMatchManager::Instance(app);
    // Without a manager the bot, score and winner keys are left out.
    if (manager) {
        const botmatch::BotIdentity& bot = manager->bot();
        j["bot"] = {{"name", bot.name},
                    {"country", bot.country},
                    {"flag", core::flagResource(bot.country)},
                    {"level", static_cast<int>(bot.level)},
                    {"league", bot.league},
                    {"league_name", core::GetLeagueName(bot.league)}};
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
    if (manager) {
        const match::Match& m = manager->match();
        j["score"] = {{"player", m.goals(Side::Own)}, {"bot", m.goals(Side::Opponent)}};
        if (finished_) j["winner"] = m.ownWins() ? "player" : "bot";
    }
    return j;
}

}  // namespace tiltaro::app
