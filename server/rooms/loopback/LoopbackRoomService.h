// The room service in-process, for tests: the same lobby, relays and rules as tiltaro-rooms and
// the same messages, carried by memory instead of sockets. Clients made here are ordinary
// NetClients; two app contexts in one test talk to each other through it. Messages a client
// sends during a frame reach the others when they next poll, as with a real service on a fast
// network; nothing is delivered inside a frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/NetTransport.h"
#include "platform/net/Network.h"
#include "server/rooms/core/CoreLog.h"
#include "server/rooms/core/MatchTickets.h"
#include "server/rooms/core/ServiceRules.h"

namespace tiltaro {

class AppContext;
struct LoopbackCore;

class LoopbackRoomService {
public:
    explicit LoopbackRoomService(rooms::ServiceRules rules = {}, std::size_t relays = 1);
    ~LoopbackRoomService();
    LoopbackRoomService(const LoopbackRoomService&) = delete;
    LoopbackRoomService& operator=(const LoopbackRoomService&) = delete;

    // A networking interface for one app context; appId "" uses the service's first one.
    std::unique_ptr<INetwork> createNetwork(AppContext& app, const std::string& appId = {});
    // A bare connection to the service, for tests that speak the wire messages themselves.
    // The lobby is "loopback:1".
    std::unique_ptr<INetTransport> createTransport();
    // The client's connection breaks as if its phone lost the signal: the service drops it at
    // once (the others see the player leave) and the client sees a timeout at its next poll.
    void cutOff(const INetwork& network);
    // Milliseconds for tickets, idle limits and rate limits; by default the furthest frame time
    // of the clients' app contexts, so simulated time counts as real time.
    void setClock(std::function<std::uint64_t()> millis);
    // Where the lobby and relays write their lines; silent by default.
    void setLog(rooms::LogSink sink);
    // Lets the service handle everything queued (the clients do this when they poll or send).
    void pump();

    std::size_t roomCount() const;
    std::size_t connectionCount() const;

    // The service vouches for matches as tiltaro-rooms does; the tickets it would file with
    // tiltaro-web are kept here instead.
    const std::vector<rooms::MatchTicket>& filedTickets() const;
    // From now on every ticket is refused, as by a tiltaro-web that will not take it: the players
    // are told their match will not count.
    void refuseTickets(bool refuse);
    // An account proof for playerId, as tiltaro-web would sign it for this service.
    std::string accountProof(const std::string& playerId) const;

private:
    std::shared_ptr<LoopbackCore> core_;
};

}  // namespace tiltaro
