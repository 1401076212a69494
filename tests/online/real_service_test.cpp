// The online match against a real tiltaro-rooms on loopback ports, on a clean link and on one
// that drops 5 % of the datagrams each way. The phones' clocks are paced to real time (twice as
// fast), since the service and ENet keep real time.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FakeWebService.h"
#include "LossyLink.h"
#include "OnlinePhones.h"
#include "RoomsProcess.h"
#include "platform/net/enet/EnetTransport.h"

namespace tiltaro::testing {
namespace {

constexpr double kSpeed = 2.0;

// A loaded machine may take seconds to bring the second phone in: the first waits for it rather
// than leave for the bot.
void shortMatch(AppContext& a) {
    core::vars(a).GameTime = 20.0f;
    core::vars(a).TimeToActivateBot = 60.0f;
}

// The service files its tickets with a stand-in for tiltaro-web, which signs the phones' proofs.
struct RealService {
    explicit RealService(double loss) {
        relays = LossyLink::freePorts(2);
        process.emplace(TILTARO_ROOMS_EXE,
                        "listen = \"127.0.0.2\"\npublic_host = \"127.0.0.1\"\nrelay_port_base = " +
                            std::to_string(relays) + "\n" + web.roomsSettings());
        if (process->port() == 0 || relays == 0) return;
        link.emplace(std::vector<std::uint16_t>{static_cast<std::uint16_t>(process->port()), relays,
                                                static_cast<std::uint16_t>(relays + 1)},
                     loss, 99);
    }
    bool up() const { return link && link->ok(); }
    NetworkMaker maker() {
        const NetSettings settings = process->settings();
        return [this, settings](AppContext& app) {
            signProofsWith(app, [this](const std::string& id) { return web.proofFor(id); });
            return makeEnetNetwork(app, settings);
        };
    }

    FakeWebService web{"online-tests-service-token-0123456789abcdef"};
    std::uint16_t relays = 0;
    std::optional<RoomsProcess> process;
    std::optional<LossyLink> link;
};

// Keeps the phones' virtual clock at most kSpeed times ahead of the wall clock.
struct Pacer {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double simulated = 0.0;
    void operator()() {
        simulated += HeadlessClient::kFrame;
        const auto due = start + std::chrono::duration<double>(simulated / kSpeed);
        std::this_thread::sleep_until(due);
    }
};

// Two signed-in phones looking for a random short match through the service, paced to real time.
struct PacedPhones {
    explicit PacedPhones(RealService& service)
        : phones(service.maker(),
                 {.seed = 1, .prefs = accountIn("random", "11", "100", "2"), .tune = shortMatch},
                 {.seed = 2, .prefs = accountIn("random", "12", "100", "2"), .tune = shortMatch},
                 -1.0f) {
        phones.between = [this] { pace(); };
    }
    OnlinePhones phones;
    Pacer pace;
};

class RealServiceMatch : public ::testing::TestWithParam<double> {};

TEST_P(RealServiceMatch, TwoPhonesMeetPlayAWholeMatchAndAgree) {
    RealService service(GetParam());
    ASSERT_TRUE(service.up());
    PacedPhones paced(service);
    OnlinePhones& p = paced.phones;
    ASSERT_TRUE(p.startSecondOnceTheFirstWaits(4.0f)) << p.logs();
    ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 20.0f))
        << p.logs() << service.process->logText();
    p.autoPlay({1.0f, 0.0f});
    ASSERT_TRUE(p.runUntil(
        [&] { return managerOf(p.a)->finished() && managerOf(p.second())->finished(); }, 90.0f))
        << p.logs();
    p.stopAutoPlay();
    p.stepSeconds(2.0f);
    auto& ma = *managerOf(p.a);
    auto& mb = *managerOf(p.second());
    EXPECT_EQ(ma.myScore(), mb.oppoScore());
    EXPECT_EQ(ma.oppoScore(), mb.myScore());
    HeadlessClient& winner = ma.myScore() > ma.oppoScore() ? p.a : p.second();
    EXPECT_TRUE(winner.shown("WinScreen"));
    EXPECT_TRUE(p.other(winner).shown("LostScreen"));
    EXPECT_EQ(winner.requestsTo("storematch.php"), 1u);
    EXPECT_EQ(p.other(winner).requestsTo("storematch.php"), 0u);
    if (GetParam() > 0.0) {
        EXPECT_GT(service.link->dropped(), 20u);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, RealServiceMatch, ::testing::Values(0.0, 0.05),
                         [](const auto& info) {
                             return info.param > 0.0 ? std::string("FivePercentOfDatagramsLost")
                                                     : std::string("Clean");
                         });

// Two strangers who press PLAY a few seconds apart, or in the same moment, meet in one room: in
// one league band, and across bands at the search for any registered player's room.
TEST(RealService, TwoPlayersSearchingAtRandomWithinSecondsOfEachOtherMeet) {
    struct Case {
        const char* firstLeague;
        const char* secondLeague;
    };
    for (const Case& k : {Case{"2", "2"}, Case{"0", "6"}})
        for (float gap : {0.0f, 1.0f, 2.0f, 3.0f}) {
            SCOPED_TRACE(std::string("leagues ") + k.firstLeague + " and " + k.secondLeague + ", " +
                         std::to_string(gap) + " s apart");
            RealService service(0.0);
            ASSERT_TRUE(service.up());
            OnlinePhones p(service.maker(),
                           {.seed = 1, .prefs = accountIn("random", "11", "900", k.firstLeague)},
                           {.seed = 2, .prefs = accountIn("random", "12", "100", k.secondLeague)},
                           -1.0f);
            Pacer pace;
            p.between = [&] { pace(); };
            p.startSecondAfter(gap);
            ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 8.0f))
                << p.logs() << service.process->logText();
            EXPECT_EQ(p.a.app.network().currentRoom()->name,
                      p.second().app.network().currentRoom()->name);
            EXPECT_EQ(p.a.app.activeSceneIndex(), core::scene::kOnlineMatch);
        }
}

TEST(RealService, AnOpponentWhoseConnectionDiesLosesTheMatch) {
    RealService service(0.0);
    ASSERT_TRUE(service.up());
    PacedPhones paced(service);
    OnlinePhones& p = paced.phones;
    ASSERT_TRUE(p.startSecondOnceTheFirstWaits(4.0f)) << p.logs();
    ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 20.0f));
    p.stepSeconds(3.0f);
    // The second phone stops answering at all: the service drops it after its peer timeout.
    p.pausedB = true;
    ASSERT_TRUE(p.runUntil([&] { return p.a.shown("WinScreen"); }, 10.0f)) << p.logs();
    EXPECT_EQ(p.a.text("WinScreenScore"), "Opponent Disconnected");
    EXPECT_TRUE(p.runUntil([&] { return p.a.requestsTo("storematch.php") == 1u; }, 3.0f))
        << p.logs() << service.process->logText();
}

}  // namespace
}  // namespace tiltaro::testing
