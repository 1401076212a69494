/*
 * Follows one phone's view of an online match by comparing the manager's scores and shooter with
 * the values kept from the last call, and logs the differences as goals and turns. Nothing is
 * recorded until the opponent's name is set; that frame becomes time zero. summary() can be called
 * at any point and adds what the manager, the network and the end screens show at that moment.
 */
#include "app/sim/OnlineMatchObserver.h"

#include "online/DeskEnds.h"
#include "online/OnlineMatchManager.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"

namespace tiltaro::app {

void OnlineMatchObserver::observe(AppContext& app) {
    auto* manager = online::OnlineMatchManager::Instance(app);
    if (!manager) return;
    const match::Match& m = manager->match();
    const bool ownDefends = m.shooter() == match::Side::Opponent;
    const double now = app.time().time;
    if (!started_) {
        if (!manager->opponentNameSet()) return;
        started_ = true;
        startTime_ = now;
        turns_ = 1;
        inactive_ = ownDefends;
    }
    const double t = now - startTime_;
    // own_ catches up one goal at a time, so a jump from 1 to 3 logs two goals at the same time.
    for (; own_ < manager->myScore(); ++own_) goals_.push_back({t, "own"});
    for (; opponent_ < manager->oppoScore(); ++opponent_) goals_.push_back({t, "opponent"});
    if (ownDefends != inactive_) {
        inactive_ = ownDefends;
        ++turns_;
    }
    overtime_ = overtime_ || m.overtime();
    // Latched on the first finished frame, so finishedAt_ keeps that time however long the end
    // screen runs.
    if (!finished_ && manager->finished()) {
        finished_ = true;
        finishedAt_ = t;
    }
}

nlohmann::json OnlineMatchObserver::summary(AppContext& app) const {
    nlohmann::json j;
    auto* manager = online::OnlineMatchManager::Instance(app);
    nlohmann::json goals = nlohmann::json::array();
    for (const Goal& g : goals_) goals.push_back({{"time", g.time}, {"side", g.side}});
    j["goals"] = goals;
    j["turns"] = turns_;
    j["overtime"] = overtime_;
    j["finished"] = finished_;
    if (finished_) j["finished_at"] = finishedAt_;
    if (manager) {
        j["name"] = manager->myName();
        j["opponent"] = manager->opponentName();
        j["score"] = {{"own", manager->myScore()}, {"opponent", manager->oppoScore()}};
        if (finished_) j["won"] = manager->myScore() > manager->oppoScore();
    }
    j["end"] = online::ownEnd(app) == online::DeskEnd::Bottom ? "bottom" : "top";
    j["master_client"] = app.hasNetwork() && app.network().isMasterClient();
    // The key is missing while neither screen is active.
    for (const char* screen : {"WinScreen", "LostScreen"})
        if (GameObject* o = app.find(screen); o && o->activeInHierarchy()) j["end_screen"] = screen;
    return j;
}

}  // namespace tiltaro::app
