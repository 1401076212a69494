// Match tickets from a real tiltaro-rooms, with hand-made clients in the two seats and a stand-in
// for tiltaro-web's service calls: a ticket only for a match that ended with the result both phones
// saw, none for a joiner who leaves at once, one per match even when one side keeps asking for
// rematches, and tries again while tiltaro-web is down, or tells both phones the match will not
// count.
#include <gtest/gtest.h>

#include "FakeWebService.h"
#include "RoomHarness.h"
#include "RoomsProcess.h"

namespace tiltaro::testing {
namespace {

constexpr const char* kToken = "rooms-service-token-0123456789abcdef-xyz";

// Scores are seen from the sender's side, so two reports agree when they mirror each other: 3-2
// from the host matches 2-3 from the guest.
wire::ClientMessage result(int own, int opponent, bool forfeit = false) {
    return wire::MatchResult{own, opponent, "friendly", forfeit};
}

// Accounts 12 (who made the room) and 13 in room "duel".
struct Duel {
    explicit Duel(int retrySeconds = 60)
        : rooms(TILTARO_ROOMS_EXE,
                web.roomsSettings(retrySeconds) + "[rooms]\nabsence_seconds = 1\n") {}

    // The host goes first because the guest can only join a room that exists. Waiting for the host
    // to see the guest enter means both seats are known to be filled before a test sends results.
    bool meet() {
        if (rooms.port() == 0) return false;
        return enter(host, wire::CreateRoom{"duel", "Globby", {2, true, true, {}, {}}}, "12") &&
               enter(guest, wire::JoinRoom{"duel"}, "13") &&
               crowd.until([&] { return host.last<wire::PlayerEntered>(); });
    }
    // Takes one client through both stages: greet the lobby, create or join, then connect again to
    // the address it names and enter with the ticket received and a signed account proof. Each
    // step waits for its answer, and the first one that fails to come ends the attempt with false.
    bool enter(RawClient& c, const wire::ClientMessage& op, const std::string& id) {
        c.connect("127.0.0.1", static_cast<std::uint16_t>(rooms.port()));
        if (!crowd.until([&] { return c.connected; })) return false;
        c.send(wire::Hello{wire::kProtocolVersion, "tiltaro-local", "1.09"});
        if (!crowd.until([&] { return c.last<wire::Welcome>(); })) return false;
        c.send(op);
        if (!crowd.until([&] { return c.last<wire::GoToRoom>(); })) return false;
        // Copied out of the client, since the ticket is still needed after the next connect has
        // begun.
        const wire::GoToRoom go = *c.last<wire::GoToRoom>();
        c.connect(go.host, go.port);
        if (!crowd.until([&] { return c.connected; })) return false;
        c.send(wire::EnterRoom{go.ticket, "p" + id, {}, wire::AccountProof{web.proofFor(id)}});
        return crowd.until([&] { return c.last<wire::Joined>(); });
    }
    void call(RawClient& c, const std::string& method) {
        c.send(wire::Rpc{RpcTarget::All, 1, method, {}});
    }
    void wait(double seconds) {
        // A condition that never holds makes this run for the full time while going through the
        // crowd, instead of sleeping past it.
        crowd.until([] { return false; }, seconds);
    }
    static bool toldNotCounted(const RawClient& c) {
        const wire::Notice* n = c.last<wire::Notice>();
        return n && n->code == code(wire::ReturnCode::MatchNotCounted) &&
               n->message == "This match will not count";
    }
    std::string log() const { return rooms.logText(); }

    // Declaration order matters: the room service's settings need the web service's port and keys,
    // and the clients need the room service's transport. Destruction runs the other way, so the
    // room service stops while the web service is still there.
    FakeWebService web{kToken};
    RoomsProcess rooms;
    Crowd crowd;
    RawClient& host = crowd.add(rooms.transport());
    RawClient& guest = crowd.add(rooms.transport());
};

TEST(MatchSettlement, TheResultBothPhonesReportIsFiledOnceTheMatchHasEnded) {
    Duel d;
    ASSERT_TRUE(d.meet()) << d.log();
    d.wait(0.5);
    EXPECT_EQ(d.web.calls(), 0) << "no ticket when the second player arrives";
    d.guest.send(result(2, 3));
    d.host.send(result(3, 2));
    ASSERT_TRUE(d.crowd.until([&] { return d.web.tickets().size() == 1; })) << d.log();
    const auto t = d.web.tickets().front();
    EXPECT_EQ(t.at("player1"), "12");
    EXPECT_EQ(t.at("player2"), "13");
    EXPECT_EQ(t.at("winner"), "12");
    EXPECT_EQ(t.at("player1_score"), "3");
    EXPECT_EQ(t.at("player2_score"), "2");
    EXPECT_EQ(t.at("kind"), "friendly");
    EXPECT_EQ(t.at("match").size(), 32u);
    EXPECT_EQ(t.count("session1") + t.count("proof1"), 0u) << "no credential goes along";
    // Leaves time for a second ticket to show up, as both phones reported the same match.
    d.wait(0.3);
    EXPECT_EQ(d.web.calls(), 1);
    EXPECT_EQ(d.log().find(d.web.proofFor("12").substr(0, 20)), std::string::npos);
}

// Only the guest reports, and the host says nothing to confirm the 3-0. The host must still be
// connected at the end, so the absence of a ticket is not due to both sides having gone.
TEST(MatchSettlement, AJoinerWhoLeavesAtOnceAndClaimsTheWinGetsNoTicket) {
    Duel d;
    ASSERT_TRUE(d.meet()) << d.log();
    d.wait(0.3);
    d.guest.send(result(3, 0));
    d.guest.send(wire::LeaveRoom{});
    d.wait(2.0);  // twice the absence countdown
    EXPECT_EQ(d.web.calls(), 0) << d.log();
    EXPECT_FALSE(d.host.lost);
}

// In the loop only the guest asks for a rematch, so even three pairs of agreeing reports file
// nothing. The host's single call afterwards completes the guest's standing request, and the next
// agreeing pair, 2-1 for the guest, gives a second ticket with account 13 as winner and a new
// match id.
TEST(MatchSettlement, OneSideAskingForRematchesAgainAndAgainGetsNoMoreTickets) {
    Duel d;
    ASSERT_TRUE(d.meet()) << d.log();
    d.host.send(result(1, 0));
    d.guest.send(result(0, 1));
    ASSERT_TRUE(d.crowd.until([&] { return d.web.tickets().size() == 1; })) << d.log();
    for (int i = 0; i < 3; ++i) {
        d.call(d.guest, "StartTheRematch");
        d.guest.send(result(4, 0));
        d.host.send(result(0, 4));
        d.wait(0.2);
    }
    EXPECT_EQ(d.web.calls(), 1) << "a rematch is a match only when both asked";
    d.call(d.host, "StartTheRematch");
    d.guest.send(result(2, 1));
    d.host.send(result(1, 2));
    ASSERT_TRUE(d.crowd.until([&] { return d.web.tickets().size() == 2; })) << d.log();
    EXPECT_EQ(d.web.tickets().back().at("winner"), "13");
    EXPECT_NE(d.web.tickets().back().at("match"), d.web.tickets().front().at("match"));
}

TEST(MatchSettlement, WhileTheWebServiceIsDownTheTicketIsTriedAgainElseBothPhonesAreTold) {
    const struct {
        const char* what;
        FakeWebService::Answer answer;
        double backAfter;  // seconds until it files again; 0: never
        bool filed;
    } cases[] = {
        {"down for a while", FakeWebService::Answer::ServerError, 1.5, true},
        {"down past the retry time", FakeWebService::Answer::ServerError, 0, false},
        {"refusing", FakeWebService::Answer::Refused, 0, false},
    };
    for (const auto& c : cases) {
        // A new pair of services for each case starts the call count at zero. Tickets are retried
        // for 3 seconds here: an outage of 1.5 seconds ends in time for a later attempt, while one
        // that never ends runs out and both phones are told.
        Duel d(3);
        ASSERT_TRUE(d.meet()) << d.log();
        d.web.answer(c.answer);
        d.host.send(result(1, 0));
        d.guest.send(result(0, 1));
        if (c.backAfter > 0) {
            d.wait(c.backAfter);
            d.web.answer(FakeWebService::Answer::Filed);
        }
        // Either outcome ends the wait, and the checks below decide whether it was the right one.
        // The 8 second limit leaves room beyond the 3 seconds of retries.
        ASSERT_TRUE(d.crowd.until(
            [&] {
                return !d.web.tickets().empty() ||
                       (Duel::toldNotCounted(d.host) && Duel::toldNotCounted(d.guest));
            },
            8.0))
            << c.what << "\n"
            << d.log();
        EXPECT_EQ(d.web.tickets().size(), c.filed ? 1u : 0u) << c.what;
        EXPECT_EQ(Duel::toldNotCounted(d.host), !c.filed) << c.what;
        if (c.answer == FakeWebService::Answer::ServerError)
            EXPECT_GE(d.web.calls(), 2) << c.what << ": tried again";
        else
            EXPECT_EQ(d.web.calls(), 1) << c.what << ": a refusal is final";
    }
}

}  // namespace
}  // namespace tiltaro::testing
