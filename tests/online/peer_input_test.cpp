/*
 * Sends calls with bad arguments, or from a phone not entitled to send them, directly through one
 * phone's network views, and checks that the match on the other phone goes on undisturbed. A table
 * drives the first test: each row names the view, the method, the arguments and the log text
 * expected, and is played in a fresh match. The score, clock, coin, keeper and screens are then
 * checked after every row, whatever it was about. The second test sends an oversized shot, which
 * is cut down and still played.
 */
#include <gtest/gtest.h>

#include "OnlinePhones.h"
#include "online/NetCatalogue.h"
#include "online/OnlineFocusCheck.h"
#include "online/OnlineKeeper.h"
#include "platform/net/NetworkView.h"

namespace tiltaro::testing {
namespace {

// Finds a phone's own view with this id by trying the named scene objects in turn; an object that
// is absent or has no view is passed over. A case for a view on some other object needs that
// object's name in the list, or the result is null and the test stops at its ASSERT.
NetworkView* sceneView(HeadlessClient& c, std::uint32_t id) {
    for (const char* name : {"GameManager", "PowerUpManager", "EmojiManager", "FocusCheck",
                             "PlayerKeeper", "GoalSignSync", "Coin", "OppoKeeper"})
        if (GameObject* o = c.object(name))
            if (auto* v = o->getComponent<NetworkView>(); v && v->viewId() == id) return v;
    return nullptr;
}

// Whatever the other phone sends, the receiving phone (or the room service) logs it, the receiver
// keeps a sane state and plays on. Calls only the shooter may send come from the shooter (the
// first phone); the others from the defender.
TEST(PeerInput, ValuesOutOfRangeFromTheOtherPhoneAreLoggedAndChangeNothing) {
    namespace id = online::viewid;
    // The logged text is only a part of the expected message. With byShooter left false the second
    // phone sends to the first, which has the first turn; with true it is the other way round.
    struct Case {
        const char* what;
        std::uint32_t view;
        const char* method;
        NetArgs args;
        const char* logged;
        bool byShooter = false;
    };
    const Case cases[] = {
        {"score",
         id::GameManager,
         "SetOpponentScore",
         {NetValue(-3)},
         "An opponent's score of -3 after 0"},
        {"final score",
         id::GameManager,
         "TimeIsUp",
         {NetValue(1000), NetValue(0)},
         "final score of 1000-0"},
        {"clock",
         id::GameManager,
         "CorrectTime",
         {NetValue(1e9f)},
         "CorrectTime dropped: only the master client sends it"},
        {"classroom",
         id::GameManager,
         "ChangeDeskColor",
         {NetValue(7)},
         "ChangeDeskColor dropped: only the master client sends it"},
        {"collectible",
         id::GameManager,
         "ActivateCollectible",
         {NetValue(50.0f), NetValue(0.0f)},
         "ActivateCollectible dropped: only the master client sends it"},
        {"name",
         id::GameManager,
         "SetOpponentName",
         {NetValue(std::string("Eve")), NetValue(std::string("1 OR 1=1")),
          NetValue(std::string("99"))},
         "is not an account id"},
        {"argument types",
         id::GameManager,
         "SetOpponentScore",
         {NetValue(std::string("9"))},
         "dropped: expected (int)"},
        {"meter",
         id::PowerUps,
         "SetOpponentPowerUpValue",
         {NetValue(1e6f)},
         "reports a power-up meter of"},
        {"banner",
         id::Coin,
         "ActivatePowerupText",
         {NetValue(std::string("You lose"))},
         "Unknown power-up banner",
         true},
        {"penalty spot",
         id::Coin,
         "RepositionCoinForPenalty",
         {NetValue(40.0f)},
         "A penalty spot off the desk",
         true},
        {"freezer",
         id::Coin,
         "ShowFreezer",
         {NetValue(Vec3{0, 50, 0}), NetValue(Vec3{})},
         "A freeze overlay off the desk",
         true},
        {"keeper angle",
         id::KeeperTop,
         "TurnFinger",
         {NetValue(90.0f)},
         "outside the keeper's range"},
        {"someone else's keeper",
         id::Keeper,
         "TurnFinger",
         {NetValue(10.0f)},
         "who does not guard that goal"},
        {"kick", id::Focus, "KickMe", {}, "KickMe dropped: nobody has been away"},
    };
    // Every row gets its own network and phones, so nothing a previous row left behind can hide or
    // cause a failure.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        LoopbackNetwork net;
        OnlinePhones p(net.maker(), {.seed = 1, .prefs = guestIn("random")},
                       {.seed = 2, .prefs = guestIn("random")}, 0.5f);
        ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
        p.step(3);
        // The receiver is picked first and the sender is simply the other phone.
        HeadlessClient& to = k.byShooter ? p.second() : p.a;
        HeadlessClient& from = p.other(to);
        auto& m = *managerOf(to);
        // Records what must not change before the call is sent. The keeper is the one at the
        // bottom end, which the first phone guards and the second phone tries to turn in one of
        // the rows.
        const float clock = m.timeCounter();
        const Vec3 coin = coinOf(to)->transform().position();
        const float keeper =
            online::OnlineKeeper::at(to.app, online::DeskEnd::Bottom)->targetAngle();
        // The call goes out through the sender's own view, past the game code that would normally
        // choose the method and its values, so the receiving side alone has to deal with them.
        NetworkView* v = sceneView(from, k.view);
        ASSERT_NE(v, nullptr);
        v->rpc(k.method, RpcTarget::Others, k.args);
        p.step(2);
        // The room service itself turns away the master's calls from the other phone.
        EXPECT_TRUE(to.app.log().contains(k.logged) || from.app.log().contains(k.logged))
            << p.logs();
        EXPECT_EQ(m.oppoScore(), 0);
        // The clock runs on during the two frames, so it may differ slightly; a clock set to 1e9
        // would be far outside the 0.1 allowed.
        EXPECT_NEAR(m.timeCounter(), clock, 0.1f);
        // The first phone is the master client, so its stored classroom is the one that both
        // phones should show.
        EXPECT_EQ(m.classroomShown(), p.a.app.prefs().getInt("classroom"));
        EXPECT_FALSE(to.shown("Collectible"));
        EXPECT_FALSE(to.shown("DoubleShotText"));
        EXPECT_FALSE(to.shown("VexoIce") || to.shown("MyIce"));
        // Only an upper bound is checked here, so a reported meter of 1e6 may be limited to the
        // range or ignored altogether.
        EXPECT_LE(m.match().meter(match::Side::Opponent).value(), 200.0f);
        EXPECT_NEAR(coinOf(to)->transform().position().y, coin.y, 1e-3f);
        EXPECT_FLOAT_EQ(online::OnlineKeeper::at(to.app, online::DeskEnd::Bottom)->targetAngle(),
                        keeper);
        EXPECT_EQ(to.app.activeSceneIndex(), core::scene::kOnlineMatch);
        EXPECT_TRUE(to.app.network().inRoom());
        // The text sent as an id is not a number, so the opponent's id has to read "0" and not
        // what was sent.
        if (std::string(k.what) == "name") {
            EXPECT_EQ(m.opponentId(), "0");
        }
    }
}

// Unlike the calls above, this one comes from the rightful shooter and has the right type; only
// its size is impossible. It is therefore reduced and not dropped.
TEST(PeerInput, AShotFarBeyondAnyDragIsCutAndTheCoinKeepsTheSpeedCap) {
    LoopbackNetwork net;
    OnlinePhones p(net.maker(), {.seed = 1, .prefs = guestIn("random")},
                   {.seed = 2, .prefs = guestIn("random")}, 0.5f);
    ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
    // The first phone shoots first.
    NetworkView* v = sceneView(p.a, online::viewid::Coin);
    // AllViaServer also brings the call back to the sender, so both phones handle the same shot of
    // 1e7 and both have to cut it.
    v->rpc("ShootTheBall", RpcTarget::AllViaServer, {NetValue(Vec2{1e7f, 0.0f})});
    p.step(3);
    EXPECT_TRUE(p.second().app.log().contains("is no flick; it is cut to the largest one."));
    // Checked on both phones, because a cut made on only one of them would send the two coins to
    // different places. The small margin allows for rounding in the length.
    for (HeadlessClient* c : {&p.a, &p.second()})
        EXPECT_LE(coinOf(*c)->body()->velocity().length(),
                  core::vars(c->app).MaxShotVelocity + 1e-3f);
}

}  // namespace
}  // namespace tiltaro::testing
