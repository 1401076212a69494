/*
 * Follows the two players of each room and files a ticket with the account desk once a match has a
 * winner. entered() and called() start a match through startIfReady(), which needs two present
 * players with different verified accounts. Results, departures and ticks all lead to settle(),
 * which compares the reports or, if the other player is gone, takes the only one. It ends in
 * file() or notCounted(), and both switch table.on off, so a match is settled once.
 */
#include "MatchTickets.h"

#include <algorithm>

#include "LocalDirectory.h"

namespace tiltaro::rooms {
namespace {

// Goals of both sides together: the coin is back in play only 1.8 s after a goal, so a 110-second
// match (and its overtime) holds no more.
constexpr int kMaxGoals = 63;

bool validKind(const std::string& kind) { return kind == "random" || kind == "friendly"; }

// 128 random bits: unique however many nodes file.
std::string matchId() {
    // Sixteen random bytes, two digits each, make an id of 32 characters.
    static constexpr char kHex[] = "0123456789abcdef";
    const wire::Ticket bits = randomTicket();
    std::string id;
    for (std::uint8_t b : bits) id += {kHex[b >> 4], kHex[b & 15]};
    return id;
}

std::string scoreText(const wire::MatchResult& r) {
    return std::to_string(r.ownScore) + "-" + std::to_string(r.opponentScore);
}

}  // namespace

// When the player left or, if still present, went silent or away; 0 means not absent. With one of
// the two times at 0, the OR gives the other: 5000 and 0 give 5000. With both set the earlier
// counts: 5000 and 4000 give 4000.
std::uint64_t MatchTickets::Player::absentSince() const {
    if (!present) return leftAt;
    if (!silentSince || !awaySince) return silentSince | awaySince;
    return std::min(silentSince, awaySince);
}

MatchTickets::MatchTickets(std::size_t relay, AccountDesk& desk, TicketRules rules,
                           AccountProofs proofs, LogSink log, Tell tell)
    : relay_(relay),
      desk_(desk),
      rules_(std::move(rules)),
      proofs_(proofs),
      log_(std::move(log)),
      tell_(std::move(tell)) {}

void MatchTickets::log(LogLevel level, const std::string& line) const {
    if (log_) log_(level, "relay " + std::to_string(relay_) + ": " + line);
}

// Looks at present players only: one who left keeps a slot with the old connection id, which must
// not match any more.
MatchTickets::Player* MatchTickets::find(Table& table, ConnId conn) {
    for (Player& p : table.players)
        if (p.present && p.conn == conn) return &p;
    return nullptr;
}

void MatchTickets::entered(RoomId room, const std::string& roomName, ConnId conn,
                           const std::optional<wire::AccountProof>& account, std::uint64_t nowMs) {
    Table& table = tables_[room];
    table.name = roomName;
    // Whoever has gone is no part of the match that begins with a newcomer.
    settle(room, table, nowMs);
    // settle() ran first, so a report that waited on a departed player could still be filed. If a
    // slot is removed here the match cannot go on, and the newcomer starts a fresh one.
    if (std::erase_if(table.players, [](const Player& p) { return !p.present; })) table.on = false;
    Player p;
    p.conn = conn;
    if (account) {
        std::string why;
        p.account = proofs_.verify(account->proof, unixSeconds(), why);
        // The player may still enter; without an account startIfReady() will not start a match.
        // badProof lets reported() tell the room why, which a guest who gave no proof does not
        // cause.
        if (!p.account) {
            p.badProof = true;
            log(LogLevel::Warning, "room " + printable(roomName) + ": an account proof refused (" +
                                       why + "); its matches will not count");
        }
    }
    table.players.push_back(std::move(p));
    startIfReady(table);
}

// Does nothing unless exactly two players are there, so it can be called after each arrival. From
// here on table.on guarantees that both slots have an account, which file() relies on.
void MatchTickets::startIfReady(Table& table) {
    if (table.on || table.players.size() != 2) return;
    const Player& a = table.players[0];
    const Player& b = table.players[1];
    if (!a.present || !b.present || !a.account || !b.account) return;
    if (a.account->playerId == b.account->playerId) {
        log(LogLevel::Warning, "room " + printable(table.name) + ": both players are account " +
                                   a.account->playerId + "; no match to vouch for");
        return;
    }
    table.on = true;
    // Reports and rematch wishes of the match before must go, or settle() would take an old score
    // for the new match.
    for (Player& p : table.players) p.report.reset(), p.rematch = false;
}

void MatchTickets::left(RoomId room, ConnId conn, std::uint64_t nowMs) {
    auto it = tables_.find(room);
    if (it == tables_.end()) return;
    Table& table = it->second;
    if (Player* p = find(table, conn)) {
        // The slot stays with the time of leaving, because settle() needs to see that this player
        // is gone and file() needs the account.
        p->present = false;
        p->leftAt = nowMs;
    }
    settle(room, table, nowMs);
    const bool anyone = std::any_of(table.players.begin(), table.players.end(),
                                    [](const Player& p) { return p.present; });
    if (!anyone && !table.on) tables_.erase(it);
}

void MatchTickets::silence(RoomId room, ConnId conn, bool silent, std::uint64_t nowMs) {
    auto it = tables_.find(room);
    if (it == tables_.end()) return;
    // Only notes the time. The countdown is checked in settle(), which tick() calls; being heard
    // again sets 0 and stops it.
    if (Player* p = find(it->second, conn)) p->silentSince = silent ? nowMs : 0;
}

void MatchTickets::called(RoomId room, ConnId conn, std::string_view method, std::uint64_t nowMs) {
    if (method != rules_.rematchCall && method != rules_.awayCall && method != rules_.backCall)
        return;
    auto it = tables_.find(room);
    if (it == tables_.end()) return;
    Table& table = it->second;
    Player* p = find(table, conn);
    if (!p) return;
    if (method == rules_.awayCall) {
        // A repeated away call keeps the first time, so it cannot push the countdown back.
        if (!p->awaySince) p->awaySince = nowMs;
    } else if (method == rules_.backCall) {
        p->awaySince = 0;
    } else if (!table.on) {
        // A next match only when both players asked for it.
        p->rematch = true;
        if (table.players.size() == 2 &&
            std::all_of(table.players.begin(), table.players.end(),
                        [](const Player& q) { return q.present && q.rematch; }))
            startIfReady(table);
    }
}

// False means the result was turned down and why is filled in. True means it was taken, which does
// not promise that the match counts.
bool MatchTickets::reported(RoomId room, ConnId conn, const wire::MatchResult& result,
                            std::uint64_t nowMs, std::string& why) {
    auto it = tables_.find(room);
    Player* p = it == tables_.end() ? nullptr : find(it->second, conn);
    if (!p) {
        why = "not in a room";
        return false;
    }
    Table& table = it->second;
    if (!validKind(result.kind) || result.ownScore < 0 || result.opponentScore < 0 ||
        result.ownScore + result.opponentScore > kMaxGoals) {
        why = "a match result must be a \"random\" or \"friendly\" match's score of at most " +
              std::to_string(kMaxGoals) + " goals";
        return false;
    }
    if (!table.on) {
        const bool badProof = std::any_of(table.players.begin(), table.players.end(),
                                          [](const Player& q) { return q.badProof; });
        if (badProof) {
            // The result is accepted, but the room is told that the match will not count.
            notCounted(room, table, "an account proof was refused");
            return true;
        }
        // A guest's match counts nowhere; a result after the settlement waits for the rematch.
        if (std::all_of(table.players.begin(), table.players.end(),
                        [](const Player& q) { return q.account.has_value(); }) &&
            table.players.size() == 2) {
            why = "no match in this room awaits a result";
            return false;
        }
        return true;
    }
    // The first report stands; a player cannot change it after seeing how the match was settled.
    if (p->report) {
        why = "this match's result has been given";
        return false;
    }
    p->report = result;
    settle(room, table, nowMs);
    return true;
}

// May be called at any time: it returns without change while the match still waits for a report or
// for the countdown to end.
void MatchTickets::settle(RoomId room, Table& table, std::uint64_t nowMs) {
    if (!table.on || table.players.size() != 2) return;
    Player& a = table.players[0];
    Player& b = table.players[1];
    if (a.report && b.report) {
        const wire::MatchResult& x = *a.report;
        const wire::MatchResult& y = *b.report;
        // Each side reports from its own view, so 3-1 must meet 1-3. The kinds must be equal,
        // neither may claim a forfeit, and a level score has no winner.
        const bool agree = x.ownScore == y.opponentScore && x.opponentScore == y.ownScore &&
                           x.kind == y.kind && !x.forfeit && !y.forfeit &&
                           x.ownScore != x.opponentScore;
        if (!agree)
            return notCounted(room, table,
                              "the phones report " + scoreText(x) + " and " + scoreText(y));
        return x.ownScore > x.opponentScore ? file(room, table, a, x, false)
                                            : file(room, table, b, y, false);
    }
    // Two reports were dealt with above, so at most one is left. If there is none, reporter is b
    // with an empty report, and the match goes on waiting.
    Player& reporter = a.report ? a : b;
    Player& other = a.report ? b : a;
    if (!reporter.report) return;
    // A player who left forfeits at once; one who went silent or away, after the countdown.
    const std::uint64_t away = other.absentSince();
    // With an absence limit of 30000 and the other away since 10000, nothing happens up to 39999;
    // from 40000 the single report decides.
    if (other.present && (!away || nowMs < away + rules_.absenceMillis)) return;
    // The other player is gone: the present side's word settles it.
    const wire::MatchResult r = *reporter.report;
    // A claimed forfeit makes the reporter the winner whatever the score, and the score is filed
    // as reported.
    if (r.forfeit || r.ownScore > r.opponentScore) return file(room, table, reporter, r, r.forfeit);
    // The reporter says it lost, so its word counts against itself. file() wants the winner's
    // view, so a reported 1-3 is passed on as 3-1 for the other player.
    if (r.ownScore < r.opponentScore)
        return file(room, table, other, {r.opponentScore, r.ownScore, r.kind, false}, false);
    notCounted(room, table, "a level score with the other player gone");
}

// winnerSide must be an element of table.players, as its address tells which side won, and result
// must be seen from that side. The forfeit flag changes only the log line.
void MatchTickets::file(RoomId room, Table& table, const Player& winnerSide,
                        const wire::MatchResult& result, bool forfeit) {
    table.on = false;
    const Player& first = table.players[0];
    const bool winnerFirst = &winnerSide == &first;
    MatchTicket t;
    t.match = matchId();
    t.roomName = table.name;
    t.kind = result.kind;
    // Player 1 is the first slot, not the winner. If the second slot won 3-1, score1 is 1, score2
    // is 3 and winner is player2.
    t.player1 = first.account->playerId;
    t.player2 = table.players[1].account->playerId;
    t.score1 = winnerFirst ? result.ownScore : result.opponentScore;
    t.score2 = winnerFirst ? result.opponentScore : result.ownScore;
    t.winner = winnerSide.account->playerId;
    log(LogLevel::Info, "room " + printable(table.name) + ": " + t.kind + " match settled, " +
                            t.player1 + " " + std::to_string(t.score1) + "-" +
                            std::to_string(t.score2) + " " + t.player2 + ", won by " + t.winner +
                            (forfeit ? " (the other was away past the countdown)" : ""));
    desk_.fileTicket(relay_, room, std::move(t));
}

// Also reached from reported() with no match on, after a refused proof; the room is told then as
// well.
void MatchTickets::notCounted(RoomId room, Table& table, const std::string& why) {
    table.on = false;
    log(LogLevel::Warning,
        "room " + printable(table.name) + ": the match will not count (" + why + ")");
    if (tell_) tell_(room);
}

// A countdown ends without any message from a player, so open matches must be looked at regularly.
// settle() calls out to the desk or tell_ while the iterator is in use, so neither may remove this
// table.
void MatchTickets::tick(std::uint64_t nowMs) {
    for (auto it = tables_.begin(); it != tables_.end();) {
        Table& table = it->second;
        settle(it->first, table, nowMs);
        const bool anyone = std::any_of(table.players.begin(), table.players.end(),
                                        [](const Player& p) { return p.present; });
        if (!anyone && !table.on)
            it = tables_.erase(it);
        else
            ++it;
    }
}

}  // namespace tiltaro::rooms
