// A relay hosts whole rooms for the connections the lobby sends it. It checks each arriving
// player's ticket, holds the rooms, enforces the per-connection limits (message size, messages
// per second, malformed input, idle time) and reports each room's occupancy to the lobby. The
// transport calls it from one thread; the relay never blocks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "CoreLog.h"
#include "HandOver.h"
#include "MatchTickets.h"
#include "Outbox.h"
#include "Room.h"
#include "ServiceRules.h"

namespace tiltaro::rooms {

class Relay {
public:
    struct Counters {
        std::uint64_t messagesIn = 0;
        std::uint64_t callsRelayed = 0;
        std::uint64_t malformed = 0;
        std::uint64_t rateLimited = 0;
        std::uint64_t notOwner = 0;
        std::uint64_t roomsOpened = 0;
        std::uint64_t roomsClosed = 0;
    };
    using Notify = std::function<void(LobbyNotice&&)>;

    // catchUp, when given, hands over the lobby's commands queued so far; the relay calls it when a
    // ticket is unknown, since the lobby queues a ticket before it tells the client about it.
    Relay(std::size_t index, const ServiceRules& rules, Outbox& out, LogSink log, Notify notify,
          std::function<void()> catchUp = {});
    ~Relay();

    // From now on, a ticket this relay has not been told of is asked after (a SeatLookup notice):
    // with several nodes, a seat may have been reserved through another node's lobby.
    void lookUpUnknownTickets() { lookUp_ = true; }
    // From now on, the accounts of players who enter are checked and their matches ticketed.
    void setTickets(std::unique_ptr<MatchTickets> tickets) { tickets_ = std::move(tickets); }
    // Tells a room's players that their match will not count.
    void tellNotCounted(RoomId room);
    // Tells a room's players the service's word on their match.
    void tell(RoomId room, wire::ReturnCode code);

    void command(RelayCommand&& command, std::uint64_t nowMs);
    void connected(ConnId conn, std::uint64_t nowMs);
    void received(ConnId conn, std::span<const std::uint8_t> packet, std::uint64_t nowMs);
    void disconnected(ConnId conn);
    // The transport has heard nothing from the connection for a while (or hears it again).
    void silence(ConnId conn, bool silent, std::uint64_t nowMs);
    // Timeouts, expired tickets, and the reports of rooms that changed.
    void tick(std::uint64_t nowMs);
    // Closes every connection with the reason (shutdown).
    void closeAll(wire::ReturnCode code);

    std::size_t roomCount() const { return rooms_.size(); }
    std::size_t clientCount() const { return clients_; }
    const Counters& counters() const { return counters_; }
    const Room* room(RoomId id) const;

private:
    struct Conn {
        bool live = false;
        bool closing = false;
        std::uint64_t connectedAt = 0;
        std::uint64_t lastMessage = 0;
        RoomId room = 0;
        bool entered = false;
        bool waiting = false;
        bool lookingUp = false;  // its ticket is being asked after
        Seat seat;
        wire::EnterRoom hello;
        double tokens = 0;
        std::uint64_t tokensAt = 0;
        int errors = 0;
        std::uint64_t lastNotice = 0;
        wire::ReturnCode lastNoticeCode = wire::ReturnCode::Ok;
    };
    struct Entry {
        std::unique_ptr<Room> room;
        int pendingSeats = 0;
        std::uint64_t seatsReceived = 0;
        bool creatorPending = false;
        std::vector<ConnId> waiting;
        bool dirty = false;
        std::uint64_t openedAt = 0;
        std::string partition;               // the application and game version of its players
        std::vector<wire::Ticket> admitted;  // since the last report
    };
    struct PendingSeat {
        RoomId room = 0;  // 0: the room was gone when the ticket arrived
        Seat seat;
        std::uint64_t expiresAt = 0;
    };

    Conn& conn(ConnId id);
    void handle(ConnId id, Conn& c, std::span<const std::uint8_t> message, std::uint64_t nowMs);
    void enter(ConnId id, Conn& c, wire::EnterRoom&& hello);
    void seatFound(SeatFound&& found, std::uint64_t nowMs);
    void refuseTicket(ConnId id, Conn& c, wire::RoomOp op, wire::ReturnCode code);
    void admit(ConnId id, Conn& c, Entry& e, bool created);
    void admitWaiting(Entry& e);
    void leaveRoom(ConnId id, Conn& c);
    void close(ConnId id, Conn& c, wire::ReturnCode code, const std::string& message);
    void protocolError(ConnId id, Conn& c, const std::string& reason);
    bool takeToken(Conn& c, ConnId id, std::uint64_t nowMs);
    void noticeOnce(ConnId id, Conn& c, wire::ReturnCode code, const std::string& message,
                    std::uint64_t nowMs);
    void removeIfDone(RoomId id);
    void markDirty(RoomId id);
    void log(LogLevel level, const std::string& line);

    std::size_t index_;
    const ServiceRules& rules_;
    Outbox& out_;
    LogSink log_;
    Notify notify_;
    std::function<void()> catchUp_;
    std::unique_ptr<MatchTickets> tickets_;
    bool lookUp_ = false;
    std::unordered_map<std::string, ConnId> lookingUp_;  // ticket -> connection
    std::vector<Conn> conns_;
    std::size_t clients_ = 0;
    std::unordered_map<RoomId, Entry> rooms_;
    std::vector<RoomId> dirtyRooms_;  // rooms whose report to the lobby is due
    std::unordered_map<std::string, PendingSeat> seats_;
    Counters counters_;
    std::uint64_t now_ = 0;
    std::uint64_t nextScan_ = 0;
    double logTokens_ = 20;
    std::uint64_t logTokensAt_ = 0;
    std::uint64_t logsDropped_ = 0;
};

}  // namespace tiltaro::rooms
