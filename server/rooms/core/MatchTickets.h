// Which matches the room service vouches for. A player who enters a room with an account proof
// is checked with the web service; when a room holds exactly two checked accounts and a match
// starts (the second one enters, or the room agrees on a rematch), a ticket for the pair is
// filed, so the web service believes their match report. Checks and filings are asynchronous:
// the desk answers a check later through the relay's commands, and a desk that cannot answer
// means no ticket, never a stopped match.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "CoreLog.h"
#include "HandOver.h"
#include "Outbox.h"

namespace tiltaro::rooms {

// The web service as the relays see it; calls never block and may come from any relay thread.
class AccountDesk {
public:
    virtual ~AccountDesk() = default;
    // The answer comes back to relay `relay` as an AccountChecked command carrying `entry`.
    virtual void check(std::size_t relay, std::uint64_t entry, const wire::AccountProof& proof) = 0;
    // The outcome is only logged.
    virtual void fileTicket(const std::string& roomName, const wire::AccountProof& first,
                            const wire::AccountProof& second) = 0;
};

struct TicketRules {
    std::uint64_t intervalMillis = 30'000;        // at most one ticket per room this often
    std::string rematchCall = "StartTheRematch";  // the call that starts a rematch in the room
};

class MatchTickets {
public:
    MatchTickets(std::size_t relay, AccountDesk& desk, TicketRules rules, LogSink log);

    void entered(RoomId room, const std::string& roomName, ConnId conn,
                 const std::optional<wire::AccountProof>& account, std::uint64_t nowMs);
    void left(RoomId room, ConnId conn);
    void checked(const AccountChecked& answer, std::uint64_t nowMs);
    // A member called `method` in the room.
    void called(RoomId room, std::string_view method, std::uint64_t nowMs) {
        if (method == rules_.rematchCall) matchStarts(room, nowMs);
    }

private:
    enum class Standing { Guest, Checking, Valid, Refused };
    struct Player {
        ConnId conn = 0;
        std::uint64_t entry = 0;
        Standing standing = Standing::Guest;
        wire::AccountProof proof;
    };
    struct Table {
        std::string name;
        std::vector<Player> players;
        bool due = false;  // a match has started and awaits its ticket
        std::optional<std::uint64_t> lastTicketAt;
    };

    void matchStarts(RoomId room, std::uint64_t nowMs);
    void fileIfReady(Table& table, std::uint64_t nowMs);

    std::size_t relay_;
    AccountDesk& desk_;
    TicketRules rules_;
    LogSink log_;
    std::unordered_map<RoomId, Table> tables_;
    std::unordered_map<std::uint64_t, RoomId> checking_;  // entry -> room
    std::uint64_t nextEntry_ = 1;
};

}  // namespace tiltaro::rooms
