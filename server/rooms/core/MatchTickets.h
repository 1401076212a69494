// Which matches the room service vouches for, so that tiltaro-web believes a report that names two
// accounts. A match is on once a room holds two players with valid account proofs; it is settled
// when it ends: both phones report the same result, or one does and the other has been away (left,
// silent, or said so) for the whole absence countdown. Only a settled match is filed, with its
// winner and score; a next match in the room is on only when both players asked for the rematch.
// When the result cannot be filed (the phones disagree, a proof was bad, tiltaro-web refuses or
// stays away) both phones are told "This match will not count".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "AccountProofs.h"
#include "CoreLog.h"
#include "HandOver.h"
#include "Outbox.h"

namespace tiltaro::rooms {

// What tiltaro-web is asked to keep: the two accounts, the winner, both scores, the kind.
struct MatchTicket {
    std::string match;  // this match's id, unique across nodes; a retry files it again under it
    std::string roomName;
    std::string kind;  // "random" or "friendly"
    std::string player1, player2;
    int score1 = 0, score2 = 0;
    std::string winner;  // player1 or player2
};

// The web service as the relays see it; calls never block and may come from any relay thread.
class AccountDesk {
public:
    virtual ~AccountDesk() = default;
    // Filing goes on (with retries) on its own; a ticket that cannot be filed comes back to relay
    // `relay` as a TicketNotFiled command for `room`.
    virtual void fileTicket(std::size_t relay, RoomId room, MatchTicket ticket) = 0;
};

struct TicketRules {
    std::string rematchCall = "StartTheRematch";  // each player's call for the next match
    std::string awayCall = "StartCountDown";      // a player says it is away, and back
    std::string backCall = "StopCountdown";
    std::uint64_t absenceMillis = 10'000;  // away this long, the present player settles alone
};

class MatchTickets {
public:
    // `tell(room)`: the relay tells the room's players that the match will not count.
    using Tell = std::function<void(RoomId)>;
    MatchTickets(std::size_t relay, AccountDesk& desk, TicketRules rules, AccountProofs proofs,
                 LogSink log, Tell tell);

    void entered(RoomId room, const std::string& roomName, ConnId conn,
                 const std::optional<wire::AccountProof>& account, std::uint64_t nowMs);
    void left(RoomId room, ConnId conn, std::uint64_t nowMs);
    // The transport stopped (or resumed) hearing the player.
    void silence(RoomId room, ConnId conn, bool silent, std::uint64_t nowMs);
    // A player called `method` in the room.
    void called(RoomId room, ConnId conn, std::string_view method, std::uint64_t nowMs);
    // A phone's result; false (and `why`) when it is refused.
    bool reported(RoomId room, ConnId conn, const wire::MatchResult& result, std::uint64_t nowMs,
                  std::string& why);
    // Settles matches whose other player has been away long enough.
    void tick(std::uint64_t nowMs);

private:
    struct Player {
        ConnId conn = 0;
        std::optional<VerifiedAccount> account;
        bool badProof = false;  // it brought a proof that did not verify
        bool present = true;
        std::uint64_t silentSince = 0, awaySince = 0, leftAt = 0;
        bool rematch = false;
        std::optional<wire::MatchResult> report;
        std::uint64_t absentSince() const;
    };
    struct Table {
        std::string name;
        std::vector<Player> players;
        bool on = false;  // a match is being played and awaits its result
    };

    Player* find(Table& table, ConnId conn);
    void startIfReady(Table& table);
    void settle(RoomId room, Table& table, std::uint64_t nowMs);
    // `result` as the winner's side counts it.
    void file(RoomId room, Table& table, const Player& winnerSide, const wire::MatchResult& result,
              bool forfeit);
    void notCounted(RoomId room, Table& table, const std::string& why);
    void log(LogLevel level, const std::string& line) const;

    std::size_t relay_;
    AccountDesk& desk_;
    TicketRules rules_;
    AccountProofs proofs_;
    LogSink log_;
    Tell tell_;
    std::unordered_map<RoomId, Table> tables_;
};

}  // namespace tiltaro::rooms
