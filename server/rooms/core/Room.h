// One room on a relay: its members with their numbers, the master client, room and player
// properties, networked objects and their owners, and the cache of instantiations and buffered
// calls that a late joiner receives in the order they were sent. Every rule about who may do
// what inside a room is here; the caller has already checked that the connection is a member.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "HandOver.h"
#include "Outbox.h"
#include "ServiceRules.h"
#include "protocol/wire/MessageCodec.h"

namespace tiltaro::rooms {

class Room {
public:
    struct Member {
        ConnId conn = 0;
        std::uint32_t number = 0;
        std::string nickname;
        wire::Properties properties;
        std::uint64_t awaySince = 0;         // said it is away; 0: present
        std::uint64_t interruptedSince = 0;  // its connection went silent; 0: it is heard
        // Since when it has been away either way; 0: present.
        std::uint64_t absentSince() const {
            if (!awaySince || !interruptedSince) return awaySince | interruptedSince;
            return std::min(awaySince, interruptedSince);
        }
    };

    Room(RoomId id, std::string name, std::string lobby, wire::RoomOptions options,
         const ServiceRules& rules, Outbox& out);

    RoomId id() const { return id_; }
    const std::string& name() const { return name_; }
    const wire::RoomOptions& options() const { return options_; }
    const std::vector<Member>& members() const { return members_; }
    const Member* member(ConnId conn) const;
    std::uint32_t masterNumber() const { return master_; }
    bool empty() const { return members_.empty(); }
    bool isFull() const { return static_cast<int>(members_.size()) >= options_.maxPlayers; }
    std::uint64_t callsRelayed() const { return callsRelayed_; }
    int playersEver() const { return static_cast<int>(nextNumber_ - 1); }
    wire::Properties lobbyProperties() const;

    // Adds the connection as a new member and tells everyone; the newcomer gets the room, then
    // the cached instantiations and calls, then the current owners.
    std::uint32_t enter(ConnId conn, const Seat& seat, const wire::EnterRoom& hello, bool created,
                        int streamRate);
    // Removes the member: the others hear "player left", its objects are destroyed, objects it
    // held go back to the master client, and a new master is named when it was the master.
    void leave(ConnId conn);

    // False when the rules refuse it (the sender has been told).
    bool call(const Member& from, const wire::RpcView& call, std::uint64_t nowMs);
    void instantiate(const Member& from, const wire::Instantiate& object);
    void requestOwnership(const Member& from, std::uint32_t viewId);
    // Returns whether anything the lobby sees (flags, lobby-visible properties) changed. Anyone
    // may close or hide the room (the second player does on arrival); only the master opens,
    // shows or changes it.
    bool setRoom(const Member& from, const wire::SetRoom& change);
    // The member's connection went silent, or is heard again: the others are told.
    void setInterrupted(ConnId conn, bool interrupted, std::uint64_t nowMs);
    void setPlayer(const Member& from, const wire::SetPlayer& change);
    // False (and nothing relayed) when the sender does not own the object.
    bool stream(const Member& from, const wire::StreamView& stream);

    // The member who may stream for the object, 0 when the object is unknown.
    std::uint32_t ownerOf(std::uint32_t viewId) const;

private:
    struct Object {
        std::uint32_t owner = 0;    // 0: the master client
        std::uint32_t creator = 0;  // 0: a scene object
        std::string templateName;
    };
    struct Cached {
        std::uint32_t viewId = 0;
        std::vector<std::uint8_t> message;
    };

    Member* memberMut(ConnId conn);
    // Whether some other member has been away for the whole countdown, or nobody else is here.
    bool anotherAwayLongEnough(const Member& from, std::uint64_t nowMs) const;
    void notice(ConnId conn, wire::ReturnCode code, std::string message);
    void toMembers(std::span<const std::uint8_t> message, ConnId except,
                   wire::Channel channel = wire::Channel::Reliable);
    bool cache(std::uint32_t viewId, std::span<const std::uint8_t> message, ConnId sender);
    void destroyObject(std::uint32_t viewId);

    RoomId id_;
    std::string name_;
    std::string lobby_;
    wire::RoomOptions options_;
    const ServiceRules& rules_;
    Outbox& out_;

    std::vector<Member> members_;
    std::uint32_t master_ = 0;
    std::uint32_t nextNumber_ = 1;
    std::unordered_map<std::uint32_t, Object> objects_;
    std::vector<Cached> cache_;
    std::size_t cacheBytes_ = 0;
    std::uint64_t callsRelayed_ = 0;
    std::vector<std::uint8_t> scratch_;
};

}  // namespace tiltaro::rooms
