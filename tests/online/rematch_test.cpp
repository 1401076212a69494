/*
 * Plays friend matches between two simulated phones on a loopback network and checks what can
 * follow the final whistle: an offer, its acceptance or refusal, the wait for the other's ad, and
 * leaving. Both phones carry the same room code, one as host and one as joiner. The tests tap
 * named buttons, step the phones' clock so that messages can cross, then read texts, scores and
 * request counts; steps must therefore lie between one phone's action and a check on the other.
 * The manager's rematch flag marks the stage between two matches: it rises after an offer is
 * accepted and drops once the new match runs.
 */
#include <gtest/gtest.h>

#include "OnlinePhones.h"
#include "online/OnlineFocusCheck.h"
#include "platform/ads/FailingAdsPlatform.h"
#include "platform/ads/LocalAdsPlatform.h"
#include "platform/net/NetworkView.h"

namespace tiltaro::testing {
namespace {

// The waits for the end of a match allow 30 seconds, so they depend on this 20-second match; raise
// them together.
void shortMatch(AppContext& a) { core::vars(a).GameTime = 20.0f; }

// No interstitial ever loads: the handshake goes on without one.
void shortMatchWithoutAds(AppContext& a) {
    shortMatch(a);
    a.setAds(std::make_unique<FailingAdsPlatform>());
}

// The caption of a button found by name.
std::string caption(HeadlessClient& c, const char* button) {
    GameObject* o = c.object(button);
    Text* t = o ? o->getComponentInChildren<Text>() : nullptr;
    return t ? t->text : "<none>";
}

// Both managers are dereferenced unchecked: call this once both phones are in the online scene, as
// after bothPlaying().
bool over(OnlinePhones& p) {
    return managerOf(p.a)->finished() && managerOf(p.second())->finished();
}

// A friend match between two accounts, played until the host has won it.
struct FriendMatch {
    explicit FriendMatch(std::function<void(AppContext&)> tune = shortMatchWithoutAds)
        : p(net.maker(),
            {.seed = 1, .prefs = accountIn("host", "11", "100", "2", "3030"), .tune = tune},
            {.seed = 2, .prefs = accountIn("join", "12", "100", "2", "3030"), .tune = tune}, 0.5f) {
    }

    // A failed ASSERT leaves this helper and not the calling test, which goes on with its next
    // line.
    void playToTheEnd() {
        ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
        // The host's single goal decides who gets the win screen and who the lost one, and the
        // tests tap buttons by that outcome.
        ASSERT_TRUE(p.scoreGoal(p.a));
        ASSERT_TRUE(p.runUntil([&] { return over(p); }, 30.0f)) << p.logs();
        p.step(2);
    }
    HeadlessClient& host() { return p.a; }
    HeadlessClient& guest() { return p.second(); }

    // Declared before the phones because their constructor takes net.maker(); in reverse order,
    // the phones are also destroyed before the network.
    LoopbackNetwork net;
    OnlinePhones p;
};

TEST(Rematch, OfferedByEitherSideAcceptedAndPlayedInTheSameRoom) {
    for (bool hostOffers : {true, false}) {
        SCOPED_TRACE(hostOffers ? "the host offers" : "the guest offers");
        FriendMatch m;
        m.playToTheEnd();
        HeadlessClient& offers = hostOffers ? m.host() : m.guest();
        HeadlessClient& accepts = m.p.other(offers);
        // Kept from before the rematch, to prove later that neither phone changed rooms.
        const std::string room = accepts.app.network().currentRoom()->name;
        for (HeadlessClient* c : {&m.host(), &m.guest()}) {
            EXPECT_TRUE(c->shown("RematchScreen"));
            EXPECT_FALSE(c->shown("WinScreenOptionals") || c->shown("LostScreenOptionals"));
            EXPECT_EQ(caption(*c, "RematchButton"), "Rematch!");
        }
        // The winner files the result, here the host. The two other counts are added up, so a sum
        // of 0 means that neither was requested.
        EXPECT_EQ(m.host().requestsTo("storefriendlymatch.php"), 1u);
        EXPECT_EQ(m.host().requestsTo("storematch.php") + m.host().requestsTo("increaserating.php"),
                  0u);

        ASSERT_TRUE(offers.tap("RematchButton"));
        m.p.step(2);
        EXPECT_EQ(offers.text("RematchPrompt"), "Rematch offer sent.");
        EXPECT_EQ(caption(accepts, "RematchButton"), "Accept!");
        EXPECT_EQ(accepts.text("RematchPrompt"), "Opponent wants a rematch!");
        EXPECT_TRUE(accepts.shown("DeclineButton"));

        ASSERT_TRUE(accepts.tap("RematchButton"));
        ASSERT_TRUE(accepts.tap("RematchButton"));  // a second press starts no second rematch
        // With the 0.5 second limit of the wait below, this pins the start between 1.8 and 2.3
        // seconds after the press.
        m.p.stepSeconds(1.8f);
        EXPECT_FALSE(managerOf(accepts)->isRematch());
        // Two seconds after the press both phones start the rematch; the interstitial fails to
        // load, so each goes straight on to waiting for the other.
        ASSERT_TRUE(m.p.runUntil(
            [&] { return managerOf(m.host())->isRematch() && managerOf(m.guest())->isRematch(); },
            0.5f));
        for (HeadlessClient* c : {&m.host(), &m.guest()})
            EXPECT_EQ(c->prefs().getString("randomHostJoin"), "rematch");
        EXPECT_EQ(m.host().text("WaitingPrompt"), "Waiting for " + managerOf(m.guest())->myName());
        // Waiting for the flag to drop as well keeps the finished match or the handshake from
        // passing for the new match.
        ASSERT_TRUE(m.p.runUntil(
            [&] { return m.p.bothPlaying() && !managerOf(m.host())->isRematch(); }, 3.0f));
        m.p.step(2);
        for (HeadlessClient* c : {&m.host(), &m.guest()}) {
            auto& mg = *managerOf(*c);
            EXPECT_EQ(mg.myScore() + mg.oppoScore(), 0);
            // The clock counts down from gameTime: with 20 seconds, a value above 19 shows that it
            // was set anew.
            EXPECT_GT(mg.timeCounter(), mg.gameTime() - 1.0f);
            EXPECT_FALSE(c->shown("WinScreen") || c->shown("LostScreen") ||
                         c->shown("RematchScreen"));
            EXPECT_EQ(c->app.network().currentRoom()->name, room);
        }
        // The master client shoots first.
        EXPECT_FALSE(defends(m.host()));
        EXPECT_TRUE(defends(m.guest()));
        // The rematch is a friendly match too, and the score screen shows its own score.
        ASSERT_TRUE(m.p.scoreGoal(m.guest()));
        ASSERT_TRUE(m.p.runUntil([&] { return over(m.p); }, 30.0f));
        m.p.stepSeconds(1.0f);
        // The guest lost the first match and filed nothing for it, so its count is 1 after winning
        // this one. Each screen puts its own player's score first: 1 - 0 for the guest, 0 - 1 for
        // the host.
        EXPECT_EQ(m.guest().requestsTo("storefriendlymatch.php"), 1u);
        EXPECT_EQ(m.guest().text("WinScreenScore"), "1 - 0");
        EXPECT_EQ(m.host().text("LostScreenScore"), "0 - 1");
    }
}

TEST(Rematch, OffersCrossingEachOtherAreBothSentAndTheNextPressAccepts) {
    FriendMatch m;
    m.playToTheEnd();
    // Both press before either offer has arrived.
    managerOf(m.host())->SendRematchOffer();
    // No step lies between the two calls, so neither phone knows of the other's offer when it
    // sends its own.
    managerOf(m.guest())->SendRematchOffer();
    m.p.step(2);
    for (HeadlessClient* c : {&m.host(), &m.guest()})
        EXPECT_EQ(c->text("RematchPrompt"), "Rematch offer sent.");
    // The guest holds the host's offer by now, so this one press accepts it and the host need not
    // press again.
    ASSERT_TRUE(m.guest().tap("RematchButton"));
    ASSERT_TRUE(
        m.p.runUntil([&] { return m.p.bothPlaying() && !managerOf(m.host())->isRematch(); }, 5.0f));
}

TEST(Rematch, ADeclineLeavesTheRoomAndTheServiceAndTellsTheOther) {
    FriendMatch m;
    m.playToTheEnd();
    ASSERT_TRUE(m.host().tap("RematchButton"));
    m.p.step(2);
    ASSERT_TRUE(m.guest().tap("DeclineButton"));
    m.p.step(3);
    EXPECT_EQ(m.guest().app.activeSceneIndex(), core::scene::kMenu);
    EXPECT_FALSE(m.guest().app.network().isConnected());
    EXPECT_EQ(m.host().text("RematchPrompt"), "Rematch offer declined.");
    // The one player left is the host itself, which stays in the match scene without filing its
    // result again.
    EXPECT_EQ(m.host().app.network().players().size(), 1u);
    m.p.stepSeconds(2.0f);
    EXPECT_EQ(m.host().requestsTo("storefriendlymatch.php"), 1u);
    EXPECT_EQ(m.host().app.activeSceneIndex(), core::scene::kOnlineMatch);
}

// House interstitials that may be closed after a second.
void adsOfOneSecond(AppContext& a) {
    shortMatch(a);
    a.setAds(std::make_unique<LocalAdsPlatform>(a, LocalAdsOptions{1.0f}));
}

TEST(Rematch, APhoneWhoseAdClosedFirstWaitsAndSaysSoUntilTheOthersHasClosedToo) {
    LoopbackNetwork net;
    OnlinePhones p(
        net.maker(),
        {.seed = 1, .prefs = accountIn("host", "11", "100", "2", "77"), .tune = adsOfOneSecond},
        {.seed = 2, .prefs = accountIn("join", "12", "100", "2", "77"), .tune = adsOfOneSecond},
        0.5f);
    ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
    ASSERT_TRUE(p.scoreGoal(p.a));
    ASSERT_TRUE(p.runUntil([&] { return over(p); }, 30.0f));
    // Counts the ad-closed calls that reach the second phone; the handler holds a reference to
    // this local.
    int readyCalls = 0;
    managerOf(p.second())
        ->gameObject()
        .getComponent<NetworkView>()
        ->onRpc("SetOpponentAdClosed", [&](const NetArgs&, const RpcInfo&) { ++readyCalls; });
    ASSERT_TRUE(p.a.tap("RematchButton"));
    p.step(2);
    ASSERT_TRUE(p.second().tap("RematchButton"));
    ASSERT_TRUE(p.runUntil(
        [&] { return managerOf(p.a)->isRematch() && p.a.shown("HouseInterstitial"); }, 3.0f));
    // Watching the ad is no absence.
    p.a.app.notifyFocus(false);
    // Longer than the ad's one second, so that its close button works by the time it is tapped
    // below.
    p.stepSeconds(1.5f);
    p.a.app.notifyFocus(true);
    EXPECT_FALSE(p.second().shown("OpponentGonePanel"));
    // The first phone's player closes the ad; the second's keeps watching.
    ASSERT_TRUE(p.a.tap("HouseAdClose"));
    p.stepSeconds(0.5f);
    EXPECT_EQ(p.a.text("WaitingPrompt"), "Waiting for " + managerOf(p.second())->myName());
    // The count starts from here, so earlier calls don't matter: one second at 0.2 second
    // intervals gives 5, and 4 or 6 pass because the window need not line up with the sends.
    const int early = readyCalls;
    p.stepSeconds(1.0f);
    EXPECT_NEAR(readyCalls - early, 5, 1);  // every 0.2 seconds
    EXPECT_TRUE(managerOf(p.a)->isRematch());
    EXPECT_TRUE(p.second().shown("HouseInterstitial"));
    ASSERT_TRUE(p.second().tap("HouseAdClose"));
    ASSERT_TRUE(p.runUntil(
        [&] { return !managerOf(p.a)->isRematch() && !managerOf(p.second())->isRematch(); }, 5.0f));
    p.step(2);
    EXPECT_TRUE(p.bothPlaying());
    // Once the match runs the repeats must stop; had they gone on, this second would add about 5.
    const int after = readyCalls;
    p.stepSeconds(1.0f);
    EXPECT_EQ(readyCalls, after);
}

TEST(Rematch, TheWaysOutLeaveTheRoomAndANextMatchMeetsInARoomNamedAfterTheLast) {
    FriendMatch m;
    m.playToTheEnd();
    // A rematch agreed once: the stored mode is "rematch" from then on.
    ASSERT_TRUE(m.host().tap("RematchButton"));
    m.p.step(2);
    ASSERT_TRUE(m.guest().tap("RematchButton"));
    ASSERT_TRUE(
        m.p.runUntil([&] { return m.p.bothPlaying() && !managerOf(m.host())->isRematch(); }, 5.0f));
    const std::string room = m.host().app.network().currentRoom()->name;
    // The host wins the rematch too, hence the lost screen's button for the guest and the win
    // screen's for the host below.
    ASSERT_TRUE(m.p.scoreGoal(m.host()));
    ASSERT_TRUE(m.p.runUntil([&] { return over(m.p); }, 30.0f));
    m.p.step(2);
    ASSERT_TRUE(m.guest().tap("LostScreenContinueButton"));
    m.p.step(2);
    ASSERT_TRUE(m.host().tap("WinScreenContinueButton"));
    ASSERT_TRUE(m.p.runUntil([&] { return m.p.bothPlaying(); }, 5.0f)) << m.p.logs();
    // Both phones are compared with the saved name, since being in a match together would not show
    // that the name was kept.
    EXPECT_EQ(m.host().app.network().currentRoom()->name, room);
    EXPECT_EQ(m.guest().app.network().currentRoom()->name, room);

    // Quitting takes two taps, the button and its confirmation, and must also end the connection.
    ASSERT_TRUE(m.guest().tap("QuitButton"));
    ASSERT_TRUE(m.guest().tap("SureQuitYes"));
    m.p.step(2);
    EXPECT_EQ(m.guest().app.activeSceneIndex(), core::scene::kMenu);
    EXPECT_FALSE(m.guest().app.network().isConnected());
}

}  // namespace
}  // namespace tiltaro::testing
