// The lobby: where a client says who it is (application id, game version) and asks for a room.
// It searches and names rooms, admits new rooms only while a relay has space, and hands the
// client a one-time ticket and the address of the relay that hosts the room.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "CoreLog.h"
#include "HandOver.h"
#include "LobbyIndex.h"
#include "Outbox.h"
#include "ServiceRules.h"

namespace tiltaro::rooms {

// How the lobby reaches one relay: the address clients connect to, and its command queue.
struct RelayLink {
    std::string host;
    std::uint16_t port = 0;
    std::function<void(RelayCommand&&)> post;
};

// 16 bytes from the system's random source.
wire::Ticket randomTicket();

class Lobby {
public:
    using TicketSource = std::function<wire::Ticket()>;

    Lobby(const ServiceRules& rules, LobbyIndex& index, std::vector<RelayLink> relays, Outbox& out, LogSink log,
          TicketSource tickets = randomTicket);

    void connected(ConnId conn, std::uint64_t nowMs);
    void received(ConnId conn, std::span<const std::uint8_t> packet, std::uint64_t nowMs);
    void disconnected(ConnId conn);
    void notice(LobbyNotice&& notice);
    void tick(std::uint64_t nowMs);
    // From now on, new connections and new rooms are refused; connections here are closed.
    void startDraining();

    std::size_t clientCount() const { return sessions_.size(); }
    std::size_t roomCount() const { return index_.size(); }
    int roomsOnRelay(std::size_t relay) const { return relay < roomsOnRelay_.size() ? roomsOnRelay_[relay] : 0; }

private:
    struct Session {
        bool introduced = false;
        bool handedOver = false;
        bool closing = false;
        ClientIdentity identity;
        std::uint64_t connectedAt = 0;
        std::uint64_t lastMessage = 0;
        int errors = 0;
    };

    void handle(ConnId conn, Session& s, std::span<const std::uint8_t> message);
    void hello(ConnId conn, Session& s, const wire::Hello& m);
    void joinRandom(ConnId conn, Session& s, const wire::JoinRandom& m);
    void create(ConnId conn, Session& s, wire::RoomOp op, std::string name, const std::string& lobby,
                wire::RoomOptions options);
    void join(ConnId conn, Session& s, wire::RoomOp op, IndexedRoom& room);
    void goToRoom(ConnId conn, Session& s, wire::RoomOp op, const IndexedRoom& room, const wire::Ticket& ticket);
    void fail(ConnId conn, wire::RoomOp op, wire::ReturnCode code, std::string message = {});
    void refuse(ConnId conn, wire::ReturnCode code, std::string message = {});
    std::string freshName(const std::string& partition);
    void log(LogLevel level, const std::string& line);

    const ServiceRules& rules_;
    LobbyIndex& index_;
    std::vector<RelayLink> relays_;
    std::vector<int> roomsOnRelay_;
    Outbox& out_;
    LogSink log_;
    TicketSource tickets_;
    std::unordered_map<ConnId, Session> sessions_;
    RoomId nextRoom_ = 1;
    bool draining_ = false;
    std::uint64_t now_ = 0;
    std::uint64_t nextScan_ = 0;
};

}  // namespace tiltaro::rooms
