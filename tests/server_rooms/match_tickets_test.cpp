// Which matches a relay files tickets for: two checked accounts in a room when a match starts,
// with the web service's answers arriving whenever they do.
#include <gtest/gtest.h>

#include <map>

#include "protocol/wire/Bundle.h"
#include "protocol/wire/MessageCodec.h"
#include "server/rooms/core/Relay.h"

namespace tiltaro::rooms {
namespace {

using Result = AccountChecked::Result;

struct FakeDesk : AccountDesk {
    struct Check {
        std::uint64_t entry;
        wire::AccountProof proof;
    };
    std::vector<Check> checks;
    std::vector<std::string> tickets;  // "room: id1+id2"

    void check(std::size_t, std::uint64_t entry, const wire::AccountProof& proof) override {
        checks.push_back({entry, proof});
    }
    void fileTicket(const std::string& room, const wire::AccountProof& a,
                    const wire::AccountProof& b) override {
        tickets.push_back(room + ": " + a.playerId + "+" + b.playerId);
    }
};

std::vector<std::uint8_t> bundleOf(const wire::ClientMessage& m) {
    std::vector<std::uint8_t> b;
    std::size_t start = wire::beginMessage(b);
    wire::encode(m, b);
    wire::endMessage(b, start);
    return b;
}

wire::AccountProof account(const std::string& id) { return {id, "session-of-" + id}; }

// One two-player room "r" on a relay whose matches are ticketed at a fake desk.
class TicketRoom {
public:
    explicit TicketRoom(TicketRules t = {}) {
        relay.setTickets(std::make_unique<MatchTickets>(0, desk, std::move(t), LogSink{}));
        relay.command(OpenRoom{1,
                               "r",
                               "Globby",
                               {2, true, true, {}, {}},
                               {ticketOf(0), {"app", "1"}, wire::RoomOp::Create, true}},
                      now);
    }

    void enter(ConnId conn, std::optional<wire::AccountProof> a) {
        if (conn != 0)
            relay.command(ReserveSeat{1, {ticketOf(conn), {"app", "1"}, wire::RoomOp::Join, false}},
                          now);
        relay.connected(conn, now);
        relay.received(conn,
                       bundleOf(wire::EnterRoom{ticketOf(conn), "p" + std::to_string(conn), {}, a}),
                       now);
        drain();
        ASSERT_NE(relay.room(1), nullptr);
        ASSERT_NE(relay.room(1)->member(conn), nullptr) << "conn " << conn << " entered";
    }
    void answer(const std::string& playerId, Result r) {
        for (auto it = desk.checks.rbegin(); it != desk.checks.rend(); ++it)
            if (it->proof.playerId == playerId)
                return relay.command(AccountChecked{it->entry, r}, now);
        ADD_FAILURE() << "no check of " << playerId;
    }
    void call(ConnId conn, const std::string& method) {
        relay.received(conn, bundleOf(wire::Rpc{wire::RpcTarget::All, 1, method, {}}), now);
        drain();
    }
    void leave(ConnId conn) {
        relay.disconnected(conn);
        drain();
    }
    void drain() {
        out.drain([&](ConnId c, std::span<const std::uint8_t> reliable,
                      std::span<const std::uint8_t> streams, bool) {
            heard[c].insert(heard[c].end(), reliable.begin(), reliable.end());
            heard[c].insert(heard[c].end(), streams.begin(), streams.end());
        });
    }
    bool heardText(ConnId conn, const std::string& text) const {
        auto it = heard.find(conn);
        return it != heard.end() && std::search(it->second.begin(), it->second.end(), text.begin(),
                                                text.end()) != it->second.end();
    }

    static wire::Ticket ticketOf(ConnId conn) {
        wire::Ticket t{};
        t.fill(static_cast<std::uint8_t>(conn + 1));
        return t;
    }

    ServiceRules rules;
    Outbox out;
    FakeDesk desk;
    Relay relay{0, rules, out, {}, [](LobbyNotice&&) {}};
    std::uint64_t now = 1000;
    std::map<ConnId, std::vector<std::uint8_t>> heard;
};

TEST(MatchTickets, ATicketOnlyForTwoCheckedAccounts) {
    const struct {
        const char* what;
        std::optional<wire::AccountProof> first, second;
        Result firstAnswer, secondAnswer;
        std::vector<std::string> tickets;
    } cases[] = {
        {"two accounts", account("12"), account("13"), Result::Valid, Result::Valid, {"r: 12+13"}},
        {"an account and a guest", account("12"), std::nullopt, Result::Valid, Result::Valid, {}},
        {"two guests", std::nullopt, std::nullopt, Result::Valid, Result::Valid, {}},
        {"a session the web service refuses",
         account("12"),
         account("13"),
         Result::Valid,
         Result::Invalid,
         {}},
        {"the web service unreachable",
         account("12"),
         account("13"),
         Result::Unavailable,
         Result::Valid,
         {}},
        {"one account on both phones",
         account("12"),
         account("12"),
         Result::Valid,
         Result::Valid,
         {}},
    };
    for (const auto& c : cases) {
        TicketRoom room;
        room.enter(0, c.first);
        room.enter(1, c.second);
        EXPECT_TRUE(room.desk.tickets.empty()) << c.what << ": not before the answers";
        if (c.second) room.answer(c.second->playerId, c.secondAnswer);
        if (c.first) room.answer(c.first->playerId, c.firstAnswer);
        EXPECT_EQ(room.desk.tickets, c.tickets) << c.what;
        std::size_t accounts = (c.first ? 1 : 0) + (c.second ? 1 : 0);
        EXPECT_EQ(room.desk.checks.size(), accounts) << c.what << ": each account checked once";
    }
}

TEST(MatchTickets, EachRematchInTheRoomGetsOneTicketAndNoMore) {
    TicketRoom room(TicketRules{30'000, "StartTheRematch"});
    room.enter(0, account("12"));
    room.answer("12", Result::Valid);
    room.enter(1, account("13"));
    room.answer("13", Result::Valid);
    ASSERT_EQ(room.desk.tickets.size(), 1u);

    room.now += 120'000;
    room.call(0, "StartTheRematch");  // both devices send it
    room.call(1, "StartTheRematch");
    EXPECT_EQ(room.desk.tickets.size(), 2u);
    room.now += 1'000;
    for (int i = 0; i < 50; ++i) room.call(1, "StartTheRematch");
    EXPECT_EQ(room.desk.tickets.size(), 2u)
        << "a room that keeps announcing rematches gets no more tickets";
    room.call(0, "ShootTheBall");
    room.now += 30'000;
    room.call(1, "StartTheRematch");
    EXPECT_EQ(room.desk.tickets, (std::vector<std::string>{"r: 12+13", "r: 12+13", "r: 12+13"}));
}

TEST(MatchTickets, APlayerWhoLeavesTakesTheirCheckAlongAndANewcomerStartsAMatch) {
    TicketRoom room(TicketRules{0, "StartTheRematch"});
    room.enter(0, account("12"));
    room.answer("12", Result::Valid);
    room.enter(1, account("13"));
    room.leave(1);
    room.answer("13", Result::Valid);  // arrives after the player has gone
    EXPECT_TRUE(room.desk.tickets.empty());

    room.enter(2, account("14"));
    room.answer("14", Result::Valid);
    EXPECT_EQ(room.desk.tickets, std::vector<std::string>{"r: 12+14"});
    room.leave(0);
    room.call(2, "StartTheRematch");
    EXPECT_EQ(room.desk.tickets.size(), 1u) << "alone in the room: no match";
}

TEST(MatchTickets, TheSessionGoesToTheDeskAndNeverToTheOtherPlayer) {
    TicketRoom room;
    room.enter(0, account("12"));
    room.enter(1, account("13"));
    room.answer("12", Result::Valid);
    room.answer("13", Result::Valid);
    room.call(0, "SetOpponentName");
    ASSERT_EQ(room.desk.checks.size(), 2u);
    EXPECT_EQ(room.desk.checks[0].proof.session, "session-of-12");
    EXPECT_TRUE(room.heardText(1, "p0")) << "the other player hears of the first one";
    EXPECT_FALSE(room.heardText(1, "session-of-12"));
    EXPECT_FALSE(room.heardText(0, "session-of-13"));
}

}  // namespace
}  // namespace tiltaro::rooms
