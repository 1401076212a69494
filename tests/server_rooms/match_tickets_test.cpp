// Which matches a relay vouches for: only a match that ended, with the result both phones saw (or
// the present one's after the other was away past the countdown), once per match; a rematch only
// when both asked; and both phones told when a result will not count.
#include <gtest/gtest.h>

#include <map>

#include "protocol/wire/Bundle.h"
#include "protocol/wire/MessageCodec.h"
#include "server/rooms/core/Relay.h"

namespace tiltaro::rooms {
namespace {

// Keeps a filed ticket in two forms: one readable line, so a test can compare players, score and
// winner in a single string, and the ticket itself for what the line leaves out, such as roomName
// and match.
struct FakeDesk : AccountDesk {
    std::vector<std::string> tickets;  // "kind 12 3-1 13, won by 12"
    std::vector<MatchTicket> filed;
    void fileTicket(std::size_t, RoomId, MatchTicket t) override {
        // The line has to be built before t is moved into filed below, because the move may leave
        // its strings empty.
        tickets.push_back(t.kind + " " + t.player1 + " " + std::to_string(t.score1) + "-" +
                          std::to_string(t.score2) + " " + t.player2 + ", won by " + t.winner);
        filed.push_back(std::move(t));
    }
};

// Frames one message as a bundle of its own. beginMessage returns the position that endMessage
// needs once the encoded bytes are in place, so the three calls must keep this order.
std::vector<std::uint8_t> bundleOf(const wire::ClientMessage& m) {
    std::vector<std::uint8_t> b;
    std::size_t start = wire::beginMessage(b);
    wire::encode(m, b);
    wire::endMessage(b, start);
    return b;
}

// Both halves must come from the same pair: proofOf signs with second, and the relay's
// MatchTickets checks with first.
const auto kWebKey = AccountProofs::newSigningKey();

// The expiry is taken from the wall clock in seconds, not from the room's made-up millisecond
// clock, so pass() does not age a proof. A life of 0 gives one that ends in the current second.
wire::AccountProof proofOf(const std::string& id, std::uint64_t life = 300) {
    return {AccountProofs::issue(kWebKey.second, id, unixSeconds() + life)};
}

// Scores are from the sender's side, so two phones agree when their numbers are mirrored:
// result(3, 1) from one matches result(1, 3) from the other.
wire::MatchResult result(int own, int opponent, bool forfeit = false) {
    return {own, opponent, "random", forfeit};
}

// One two-player room "r" on a relay whose settled matches go to a fake desk.
class TicketRoom {
public:
    TicketRoom() {
        rules.absenceSeconds = 10;
        // The callback closes the loop from the tickets back to the relay, which then tells the
        // room's phones. It captures this, so a TicketRoom must stay where it was built.
        relay.setTickets(std::make_unique<MatchTickets>(
            0, desk, TicketRules{}, AccountProofs(kWebKey.first), LogSink{},
            [this](RoomId r) { relay.tellNotCounted(r); }));
        // Opens room number 1, the number that enter() and TicketNotFiled use later, and hands its
        // creator's seat to the ticket of conn 0.
        relay.command(OpenRoom{1,
                               "r",
                               "Globby",
                               {2, true, true, {}, {}},
                               {ticketOf(0), {"app", "1"}, wire::RoomOp::Create, true}},
                      now);
    }

    // Conn 0 already holds a seat from OpenRoom; another conn must reserve one before it connects.
    // An empty proof enters as a guest. A failed ASSERT returns from this helper alone, so the
    // test is marked failed but goes on.
    void enter(ConnId conn, std::optional<wire::AccountProof> a) {
        if (conn != 0)
            relay.command(ReserveSeat{1, {ticketOf(conn), {"app", "1"}, wire::RoomOp::Join, false}},
                          now);
        relay.connected(conn, now);
        send(conn, wire::EnterRoom{ticketOf(conn), "p" + std::to_string(conn), {}, a});
        ASSERT_NE(relay.room(1), nullptr);
        ASSERT_NE(relay.room(1)->member(conn), nullptr) << "conn " << conn << " entered";
    }
    // Drains at once, so the notices a message causes can be checked as soon as send() returns.
    void send(ConnId conn, const wire::ClientMessage& m) {
        relay.received(conn, bundleOf(m), now);
        drain();
    }
    void call(ConnId conn, const std::string& method) {
        send(conn, wire::Rpc{wire::RpcTarget::All, 1, method, {}});
    }
    void leave(ConnId conn) {
        relay.disconnected(conn);
        drain();
    }
    // Moves the clock in one jump and ticks once, so a minute of waiting costs no real time, but
    // the relay sees no moment in between.
    void pass(std::uint64_t ms) {
        now += ms;
        relay.tick(now);
        drain();
    }
    // Collects notices from the reliable bytes and skips other server messages. The lists grow for
    // the life of the room, so told() answers whether a text has arrived at some point, not
    // whether the last step caused it.
    void drain() {
        out.drain([&](ConnId c, std::span<const std::uint8_t> reliable,
                      std::span<const std::uint8_t>, bool) {
            wire::forEachMessage(reliable, [&](std::span<const std::uint8_t> b) {
                if (auto d = wire::decodeServerMessage(b))
                    if (auto* n = std::get_if<wire::Notice>(&*d.value))
                        notices[c].push_back(n->message);
            });
        });
    }
    bool told(ConnId conn, const std::string& text) const {
        auto it = notices.find(conn);
        return it != notices.end() &&
               std::find(it->second.begin(), it->second.end(), text) != it->second.end();
    }
    bool toldNotCounted() const {
        return told(0, "This match will not count") && told(1, "This match will not count");
    }

    // Derived from conn alone, so the seat reservation and EnterRoom arrive at the same ticket:
    // conn 0 gets bytes of 1, conn 1 bytes of 2.
    static wire::Ticket ticketOf(ConnId conn) {
        wire::Ticket t{};
        t.fill(static_cast<std::uint8_t>(conn + 1));
        return t;
    }

    // rules, out and desk stand before relay because its initializer uses the first two, and
    // because members are destroyed in reverse order, so the desk outlives the relay that holds
    // the tickets.
    ServiceRules rules;
    Outbox out;
    FakeDesk desk;
    Relay relay{0, rules, out, {}, [](LobbyNotice&&) {}};
    std::uint64_t now = 1000;
    std::map<ConnId, std::vector<std::string>> notices;
};

TEST(MatchTickets, AMatchIsFiledOnceWhenBothPhonesReportTheSameResult) {
    TicketRoom room;
    room.enter(0, proofOf("12"));
    room.enter(1, proofOf("13"));
    EXPECT_TRUE(room.desk.tickets.empty()) << "nothing when the second player arrives";
    room.send(1, result(3, 1));
    EXPECT_TRUE(room.desk.tickets.empty()) << "one phone's word is not enough";
    // The mirror of conn 1's 3-1 completes the pair. The ticket is written from the side of conn
    // 0, account 12, hence 1-3 with 13 as winner.
    room.send(0, result(1, 3));
    ASSERT_EQ(room.desk.tickets, std::vector<std::string>{"random 12 1-3 13, won by 13"});
    const MatchTicket& t = room.desk.filed.front();
    EXPECT_EQ(t.roomName, "r");
    EXPECT_EQ(t.match.size(), 32u) << "an id of its own, for a safe retry";

    // Filing closed the match, so a repeated report earns its sender a notice and no second
    // ticket.
    room.send(0, result(1, 3));
    EXPECT_TRUE(room.told(0, "Match result not taken: no match in this room awaits a result"));
    EXPECT_EQ(room.desk.tickets.size(), 1u);
}

TEST(MatchTickets, ResultsThatCannotCountAreNotFiledAndBothPhonesAreTold) {
    // Each row spoils one thing in an otherwise valid match. In the first, both phones claim 3-0
    // for themselves, which mirrored contradicts itself; 2-2 does agree when mirrored but has no
    // winner.
    const struct {
        const char* what;
        std::optional<wire::AccountProof> first, second;
        wire::MatchResult fromFirst, fromSecond;
    } cases[] = {
        {"the phones disagree", proofOf("12"), proofOf("13"), result(3, 0), result(3, 0)},
        {"a level score", proofOf("12"), proofOf("13"), result(2, 2), result(2, 2)},
        {"a forfeit claimed with both present", proofOf("12"), proofOf("13"), result(0, 0, true),
         result(0, 0)},
        {"other kinds of match",
         proofOf("12"),
         proofOf("13"),
         result(1, 0),
         {0, 1, "friendly", false}},
        {"an expired proof", proofOf("12", 0), proofOf("13"), result(1, 0), result(0, 1)},
        {"a forged proof", wire::AccountProof{proofOf("12").proof + "x"}, proofOf("13"),
         result(1, 0), result(0, 1)},
    };
    for (const auto& c : cases) {
        // A fresh room per row, since notices left from an earlier one would satisfy
        // toldNotCounted().
        TicketRoom room;
        room.enter(0, c.first);
        room.enter(1, c.second);
        room.send(0, c.fromFirst);
        room.send(1, c.fromSecond);
        EXPECT_TRUE(room.desk.tickets.empty()) << c.what;
        EXPECT_TRUE(room.toldNotCounted()) << c.what;
    }
}

TEST(MatchTickets, GuestsAndOneAccountOnBothPhonesHaveNoMatchToVouchFor) {
    // First a guest without a proof, then account 12 on both phones. The reports agree, yet there
    // is neither a ticket nor a notice, unlike the cases above.
    for (auto second : {std::optional<wire::AccountProof>{}, std::optional(proofOf("12"))}) {
        TicketRoom room;
        room.enter(0, proofOf("12"));
        room.enter(1, second);
        room.send(0, result(1, 0));
        room.send(1, result(0, 1));
        // Twice the 10 s countdown, to show that nothing is filed late either.
        room.pass(20'000);
        EXPECT_TRUE(room.desk.tickets.empty());
        EXPECT_FALSE(room.told(0, "This match will not count")) << "a guest's match counts nowhere";
    }
}

// The present player's result settles the match once the other has been away for the countdown
// (10 s), or at once when the other left the room; a player who leaves settles nothing for itself.
TEST(MatchTickets, ThePresentSideSettlesAloneOnlyAfterTheCountdown) {
    TicketRoom left;
    left.enter(0, proofOf("12"));
    left.enter(1, proofOf("13"));
    left.leave(1);
    // A forfeit overrides the score: 12 is behind 0-2 and still wins, and the ticket keeps the
    // 0-2.
    left.send(0, result(0, 2, true));
    EXPECT_EQ(left.desk.tickets, std::vector<std::string>{"random 12 0-2 13, won by 12"})
        << "a leaver forfeits at once";

    const struct {
        const char* what;
        std::function<void(TicketRoom&)> away;  // conn 1 goes
        std::function<void(TicketRoom&)> back;  // and returns (empty: never)
    } ways[] = {
        {"connection silent", [](TicketRoom& r) { r.relay.silence(1, true, r.now); },
         [](TicketRoom& r) { r.relay.silence(1, false, r.now); }},
        {"said it is away", [](TicketRoom& r) { r.call(1, "StartCountDown"); },
         [](TicketRoom& r) { r.call(1, "StopCountdown"); }},
    };
    for (const auto& w : ways) {
        TicketRoom room;
        room.enter(0, proofOf("12"));
        room.enter(1, proofOf("13"));
        w.away(room);
        // The report is held, not refused. The other side leaves at 1000 ms and the clock then
        // reaches 10000, which is 9 s of the 10.
        room.send(0, result(0, 2, true));
        room.pass(9'000);
        EXPECT_TRUE(room.desk.tickets.empty()) << w.what << ": before the countdown";
        if (w.back) {
            w.back(room);
            room.pass(5'000);
            EXPECT_TRUE(room.desk.tickets.empty()) << w.what << ": it came back in time";
            // The second absence starts at 15000 and counts from zero: 24000 is again 9 s, and the
            // last 1.5 s bring it to 10.5 s. The report sent before the return is still the one
            // that settles the match.
            w.away(room);
            room.pass(9'000);
            EXPECT_TRUE(room.desk.tickets.empty()) << w.what << ": a new countdown";
        }
        room.pass(1'500);
        EXPECT_EQ(room.desk.tickets, std::vector<std::string>{"random 12 0-2 13, won by 12"})
            << w.what;
    }

    // A joiner that reports a win and leaves at once: the match stays open for the one present.
    TicketRoom room;
    room.enter(0, proofOf("12"));
    room.enter(1, proofOf("13"));
    room.pass(300);
    // Conn 1 claims 3-0 and goes. Its claim is kept without settling anything, so the forfeit conn
    // 0 reports a minute later contradicts it and the match is dropped.
    room.send(1, result(3, 0));
    room.leave(1);
    room.pass(60'000);
    EXPECT_TRUE(room.desk.tickets.empty()) << "the absent side's word settles nothing";
    room.send(0, result(0, 0, true));
    EXPECT_TRUE(room.desk.tickets.empty()) << "two stories: neither is filed";
    EXPECT_TRUE(room.told(0, "This match will not count"));
}

TEST(MatchTickets, ANextMatchInTheRoomOnlyWhenBothAskedForIt) {
    TicketRoom room;
    room.enter(0, proofOf("12"));
    room.enter(1, proofOf("13"));
    room.send(0, result(2, 1));
    room.send(1, result(1, 2));
    ASSERT_EQ(room.desk.tickets.size(), 1u);
    // The two reports in each round agree, 5-0 against 0-5, and would be filed if a match were
    // open. Repeating the call from one side must not stand in for the other's consent.
    for (int i = 0; i < 3; ++i) {
        room.pass(31'000);
        room.call(1, "StartTheRematch");  // one side alone, again and again
        room.send(1, result(5, 0));
        room.send(0, result(0, 5));
    }
    EXPECT_EQ(room.desk.tickets.size(), 1u);
    // Joins the request conn 1 made in the last round, and that opens the second match.
    room.call(0, "StartTheRematch");
    room.send(1, result(1, 0));
    room.send(0, result(0, 1));
    EXPECT_EQ(room.desk.tickets, (std::vector<std::string>{"random 12 2-1 13, won by 12",
                                                           "random 12 0-1 13, won by 13"}));
}

TEST(MatchTickets, ResultsOutsideWhatAMatchHoldsAreRefusedAndAnUnfiledTicketIsToldToBoth) {
    TicketRoom room;
    room.enter(0, proofOf("12"));
    room.enter(1, proofOf("13"));
    // Scores out of range and an unknown kind are answered to the sender with one notice each.
    // They leave the match open, so the valid pair below is still filed.
    for (const auto& bad :
         {wire::MatchResult{40, 24, "random", false}, wire::MatchResult{-1, 0, "random", false},
          wire::MatchResult{1, 0, "ranked", false}})
        room.send(0, bad);
    EXPECT_EQ(room.notices[0].size(), 3u);
    room.send(0, result(1, 0));
    room.send(1, result(0, 1));
    ASSERT_EQ(room.desk.tickets.size(), 1u);
    EXPECT_FALSE(room.told(1, "This match will not count"));
    // Plays the desk's later answer that a ticket already handed over was not accepted. Up to here
    // neither phone had reason to doubt the result.
    room.relay.command(TicketNotFiled{1, "409 refused"}, room.now);
    room.drain();
    EXPECT_TRUE(room.toldNotCounted());
}

}  // namespace
}  // namespace tiltaro::rooms
