// The lobby: where a client says who it is (application id, game version) and asks for a room.
// It checks each request and hands it to the directory, which finds or makes the room and
// reserves a seat; the client then gets a one-time ticket and the address of the relay that
// hosts the room, on this node or another.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>

#include "CoreLog.h"
#include "HandOver.h"
#include "Outbox.h"
#include "RoomDirectory.h"
#include "ServiceRules.h"

namespace tiltaro::rooms {

class Lobby {
public:
    Lobby(const ServiceRules& rules, RoomDirectory& directory, Outbox& out, LogSink log);

    void connected(ConnId conn, std::uint64_t nowMs);
    void received(ConnId conn, std::span<const std::uint8_t> packet, std::uint64_t nowMs);
    void disconnected(ConnId conn);
    void notice(LobbyNotice&& notice) { directory_.notice(std::move(notice)); }
    void tick(std::uint64_t nowMs);
    // From now on, new connections and new rooms are refused; connections here are closed.
    void startDraining();

    std::size_t clientCount() const { return sessions_.size(); }
    std::size_t roomCount() const { return directory_.roomCount(); }

private:
    struct Session {
        std::uint64_t serial = 0;  // tells a reused connection id from the one an answer is for
        bool introduced = false;
        bool asking = false;  // a room request is with the directory
        bool handedOver = false;
        bool closing = false;
        ClientIdentity identity;
        std::uint64_t connectedAt = 0;
        std::uint64_t lastMessage = 0;
        int errors = 0;
    };

    void handle(ConnId conn, Session& s, std::span<const std::uint8_t> message);
    void hello(ConnId conn, Session& s, const wire::Hello& m);
    void ask(ConnId conn, Session& s, RoomRequest&& request);
    void answered(ConnId conn, std::uint64_t serial, wire::RoomOp op, PlaceResult&& result);
    void fail(ConnId conn, wire::RoomOp op, wire::ReturnCode code, std::string message = {});
    void refuse(ConnId conn, wire::ReturnCode code, std::string message = {});
    void log(LogLevel level, const std::string& line);

    const ServiceRules& rules_;
    RoomDirectory& directory_;
    Outbox& out_;
    LogSink log_;
    std::unordered_map<ConnId, Session> sessions_;
    std::uint64_t nextSerial_ = 1;
    bool draining_ = false;
    std::uint64_t now_ = 0;
    std::uint64_t nextScan_ = 0;
};

}  // namespace tiltaro::rooms
