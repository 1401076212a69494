/*
 * Maps the ends of the desk to players and roles. Everything hangs on ownEnd, which rests on the
 * join order; the other two compare their end with it and treat the remaining end as the
 * opponent's.
 */
#include "online/DeskEnds.h"

#include "online/Matchmaking.h"
#include "online/OnlineMatchManager.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"

namespace tiltaro::online {

DeskEnd ownEnd(AppContext& app) {
    auto* matchmaking = Matchmaking::Instance(app);
    return matchmaking && matchmaking->joinedAsSecond() ? DeskEnd::Top : DeskEnd::Bottom;
}

int playerAt(AppContext& app, DeskEnd end) {
    if (!app.hasNetwork() || !app.network().inRoom()) return 0;
    INetwork& net = app.network();
    const int local = net.localNumber();
    if (end == ownEnd(app)) return local;
    for (const NetPlayer& p : net.players())
        if (p.number != local) return p.number;
    return 0;
}

bool defendsNow(AppContext& app, DeskEnd end) {
    auto* manager = OnlineMatchManager::Instance(app);
    if (!manager) return false;
    // If the opponent shoots and the own end is Top, Top yields true and Bottom false.
    const bool ownDefends = manager->match().shooter() == match::Side::Opponent;
    return end == ownEnd(app) ? ownDefends : !ownDefends;
}

}  // namespace tiltaro::online
