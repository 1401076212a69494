/*
 * Keeps a table of the players in each room and files a ticket once a started match has two
 * different accounts, both found valid. An arrival with a proof gets an entry number and a check
 * at the desk, while the start of a match only marks the table as due. Whichever comes last, the
 * start or the second answer, gets the ticket filed through fileIfReady.
 */
#include "MatchTickets.h"

#include <algorithm>

namespace tiltaro::rooms {

MatchTickets::MatchTickets(std::size_t relay, AccountDesk& desk, TicketRules rules, LogSink log)
    : relay_(relay), desk_(desk), rules_(std::move(rules)), log_(std::move(log)) {}

void MatchTickets::entered(RoomId room, const std::string& roomName, ConnId conn,
                           const std::optional<wire::AccountProof>& account, std::uint64_t nowMs) {
    Table& table = tables_[room];
    table.name = roomName;
    Player p;
    p.conn = conn;
    if (account) {
        // Entry numbers are not reused, so a late answer cannot hit another player who has since
        // got the same connection id; 0 marks a guest without a check.
        p.entry = nextEntry_++;
        p.standing = Standing::Checking;
        p.proof = *account;
        checking_[p.entry] = room;
    }
    table.players.push_back(std::move(p));
    if (account) desk_.check(relay_, table.players.back().entry, *account);
    // The second player's arrival starts the match.
    if (table.players.size() == 2) matchStarts(room, nowMs);
}

void MatchTickets::left(RoomId room, ConnId conn) {
    auto it = tables_.find(room);
    if (it == tables_.end()) return;
    auto& players = it->second.players;
    for (const Player& p : players)
        if (p.conn == conn && p.entry) checking_.erase(p.entry);
    std::erase_if(players, [&](const Player& p) { return p.conn == conn; });
    // Any departure breaks up the pair a due ticket was meant for, so the next start has to set
    // this again.
    it->second.due = false;
    if (players.empty()) tables_.erase(it);
}

void MatchTickets::checked(const AccountChecked& answer, std::uint64_t nowMs) {
    auto at = checking_.find(answer.entry);
    if (at == checking_.end()) return;  // the player has left meanwhile
    const RoomId room = at->second;
    checking_.erase(at);
    auto it = tables_.find(room);
    if (it == tables_.end()) return;
    for (Player& p : it->second.players)
        if (p.entry == answer.entry)
            p.standing = answer.result == AccountChecked::Result::Valid ? Standing::Valid
                                                                        : Standing::Refused;
    if (it->second.due) fileIfReady(it->second, nowMs);
}

// With an interval of 30000 and a ticket filed at 100000, a start at 129999 is ignored and one at
// 130000 makes the table due again.
void MatchTickets::matchStarts(RoomId room, std::uint64_t nowMs) {
    auto it = tables_.find(room);
    if (it == tables_.end() || it->second.players.size() != 2) return;
    Table& table = it->second;
    // Both devices announce a rematch, and a room that keeps announcing gets no more tickets.
    if (table.lastTicketAt && nowMs - *table.lastTicketAt < rules_.intervalMillis) return;
    table.due = true;
    fileIfReady(table, nowMs);
}

void MatchTickets::fileIfReady(Table& table, std::uint64_t nowMs) {
    if (table.players.size() != 2) return;
    const Player& a = table.players[0];
    const Player& b = table.players[1];
    if (a.standing == Standing::Checking || b.standing == Standing::Checking)
        return;  // once both answers are in
    // Both standings are final by now, so due is cleared even if no ticket follows; waiting longer
    // would change nothing.
    table.due = false;
    if (a.standing != Standing::Valid || b.standing != Standing::Valid)
        return;  // a guest or a refused session
    if (a.proof.playerId == b.proof.playerId) {
        if (log_)
            log_(LogLevel::Warning, "relay " + std::to_string(relay_) + ": no ticket for room " +
                                        printable(table.name) + ": both players are account " +
                                        a.proof.playerId);
        return;
    }
    // Set only when a ticket is filed, so a start that led to none does not hold back the next.
    table.lastTicketAt = nowMs;
    desk_.fileTicket(table.name, a.proof, b.proof);
}

}  // namespace tiltaro::rooms
