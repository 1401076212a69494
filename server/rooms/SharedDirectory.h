// The directory of several nodes on one Redis: the lobby index (every room with its lobby-visible
// properties, flags, occupancy and the node and relay that hold it) and the node registry live
// in Redis, so any node answers any lobby request; a room itself lives on the node whose lobby
// made it. A seat is taken by one atomic script, so two searchers never share the last place; a
// seat in a room on another node is left in Redis under its ticket, and that node's relay fetches
// it when the client arrives. Each node renews its registration; a node that stops (killed,
// cut off) is reaped by the others after its time-to-live, with its rooms. Runs on the lobby's
// thread and never blocks it: Redis answers arrive through the link's poll events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "RedisLink.h"
#include "core/LocalDirectory.h"
#include "core/RelayPool.h"
#include "core/RoomDirectory.h"
#include "core/ServiceRules.h"

namespace tiltaro::rooms {

struct SharedLobbySettings {
    RedisAddress address;
    std::string prefix = "tiltaro:";  // keys of this service; several services may share a Redis
    int nodeTtlMillis = 3000;         // a node that stops renewing leaves the lobby after this
    int timeoutMillis = 1000;         // an answer later than this drops the connection
};

class SharedDirectory final : public RoomDirectory {
public:
    SharedDirectory(const ServiceRules& rules, RelayPool& relays, SharedLobbySettings settings,
                    LogSink log, TicketSource tickets = randomTicket);

    void place(RoomRequest&& request, Done done) override;
    void notice(LobbyNotice&& notice) override;
    void tick(std::uint64_t nowMs) override;
    void startDraining() override;
    std::size_t roomCount() const override { return rooms_.size(); }

    // For the lobby thread's poll loop.
    RedisLink& link() { return link_; }
    const std::string& nodeId() const { return node_; }

private:
    struct LocalRoom {
        std::string key, name, nameKey, openKey;
        std::size_t relay = 0;
        int maxPlayers = 2;
        bool open = true, visible = true;
        int members = 0;
        wire::Properties properties;
    };
    struct Search;

    void eval(const std::string& op, std::vector<std::string> args, RedisLink::Callback done);
    void create(std::shared_ptr<Search> s, int attempt);
    void searchPage(std::shared_ptr<Search> s);
    void takeBest(std::shared_ptr<Search> s);
    void noMatch(std::shared_ptr<Search> s);
    // A seat answer {'ok', node, host, port, name, id, relay} as the client's place.
    std::optional<RoomPlace> placeFrom(const RedisReply& reply, const RoomRequest& request,
                                       const wire::Ticket& ticket);
    void registerNode();
    void restoreRooms();
    std::vector<std::string> roomFields(RoomId id, const LocalRoom& room) const;
    std::string nameKey(const std::string& partition, const std::string& name) const;
    std::string openKey(const std::string& partition, const std::string& lobby) const;
    void unavailable(const Done& done) const;
    void log(LogLevel level, const std::string& line) const;

    const ServiceRules& rules_;
    RelayPool& relays_;
    SharedLobbySettings settings_;
    LogSink log_;
    TicketSource tickets_;
    RedisLink link_;
    std::string node_;
    std::string script_;  // its digest once loaded
    std::unordered_map<RoomId, LocalRoom> rooms_;
    RoomId nextRoom_ = 1;
    // Relays held for join-or-create requests in flight; most of those end up joining a room the
    // other player made, so a "full" while any were held is asked again.
    int heldForJoinOrCreate_ = 0;
    bool draining_ = false;
    bool registered_ = false;
    std::uint64_t now_ = 0;
    std::uint64_t nextRenew_ = 0;
    std::uint64_t nextReap_ = 0;
};

}  // namespace tiltaro::rooms
