/*
 * Runs the shared scenarios against the in-process service, and adds a test of match settling that
 * needs direct access to that service. Two phones with account proofs play a match and report it,
 * and the test reads the filed ticket from the backend. It then makes the service refuse tickets
 * and reports a second match.
 */
#include "RoomScenarios.h"

namespace tiltaro::testing {
namespace {

INSTANTIATE_TEST_SUITE_P(InProcess, RoomScenarios,
                         ::testing::Values(BackendParam{
                             "Loopback", [] { return std::make_unique<LoopbackBackend>(); }}),
                         backendName);

// The in-process service settles matches as tiltaro-rooms does, and keeps what it would file.
TEST(LoopbackService, ASettledMatchIsFiledAndAnUnfiledOneIsToldToBothPhones) {
    LoopbackBackend backend;
    std::string log;
    backend.service.setLog(
        [&](rooms::LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
    World world(backend);
    Phone& a = world.phone();
    Phone& b = world.phone();
    // The proofs tie the phones to accounts 12 and 13, which is how the ticket can name them.
    a.net().setAccountProof(backend.service.accountProof("12"));
    b.net().setAccountProof(backend.service.accountProof("13"));
    ASSERT_TRUE(world.connect(a) && world.connect(b));
    a.net().createRoom("settle", {}, "");
    ASSERT_TRUE(world.until([&] { return a.events.has("joined"); }));
    b.net().joinRoom("settle");
    ASSERT_TRUE(world.until([&] { return a.events.has("entered 2"); }));
    // Each phone reports its own score first, so 2-1 and 1-2 are the same result.
    a.net().reportMatchResult(2, 1, "random", false);
    b.net().reportMatchResult(1, 2, "random", false);
    ASSERT_TRUE(world.until([&] { return backend.service.filedTickets().size() == 1; })) << log;
    const rooms::MatchTicket& t = backend.service.filedTickets().front();
    EXPECT_EQ(t.player1 + " " + std::to_string(t.score1) + "-" + std::to_string(t.score2) + " " +
                  t.player2 + " " + t.winner + " " + t.kind,
              "12 2-1 13 12 random");

    backend.service.refuseTickets(true);
    NetworkView& va = a.sceneView(1, {});
    NetworkView& vb = b.sceneView(1, {});
    // Both phones call for the rematch before reporting again.
    va.rpc("StartTheRematch", RpcTarget::All, {});
    vb.rpc("StartTheRematch", RpcTarget::All, {});
    world.settle();
    a.net().reportMatchResult(0, 1, "random", false);
    b.net().reportMatchResult(1, 0, "random", false);
    const std::string notCounted =
        "notice " + std::to_string(code(wire::ReturnCode::MatchNotCounted));
    ASSERT_TRUE(world.until([&] { return a.events.has(notCounted) && b.events.has(notCounted); }));
    // Still the first ticket: the refused match left none.
    EXPECT_EQ(backend.service.filedTickets().size(), 1u);
}

}  // namespace
}  // namespace tiltaro::testing
