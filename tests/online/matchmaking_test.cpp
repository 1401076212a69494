/*
 * Starts phones in scene 1 with different stored modes, ratings and friend codes and checks which
 * room each ends up in, after how many search attempts, and which prompt or scene the player sees.
 * Phones that are to meet share one in-process service. The first runs alone for half a second, so
 * its room exists before the second begins to search. Other tests run a single phone to cover
 * waiting alone, the imitated search, a lost connection and a start without internet. Time passes
 * only when a test steps frames, so the waits are counted at 60 frames a second.
 */
#include <gtest/gtest.h>

#include "OnlinePhones.h"
#include "app/kit/DeskLayout.h"
#include "platform/render/Camera.h"

namespace tiltaro::testing {
namespace {

// The instance is looked up per app, so two phones in one process keep separate attempt counters.
// The tests read through the pointer unchecked and so call this while the phone is in the online
// scene.
online::Matchmaking* matchmakingOf(HeadlessClient& c) {
    return online::Matchmaking::Instance(c.app);
}

// A phone without a network or a room gives the same result as any other such phone, so two phones
// outside a room would compare as being together. Tests that compare rooms therefore first assert
// that a phone is in one.
std::string roomOf(HeadlessClient& c) {
    const NetRoom* r = c.app.hasNetwork() ? c.app.network().currentRoom() : nullptr;
    return r ? r->name : "";
}

// The network maker keeps a pointer to `net`, so `net` must outlive the returned phone; the tests
// declare it first.
HeadlessClient lonePhone(LoopbackNetwork& net, PhoneSetup setup) {
    return HeadlessClient(onlinePhone(net.maker(), std::move(setup)));
}

// What decides is the second phone's stored league against the level in the first phone's room.
// League 5 against level 3 is a difference of 2, so the second attempt finds the room; league 0 is
// a difference of 3 and needs the third. The first phone's own league stays 3 throughout and meets
// no room to match.
TEST(Matchmaking, RegisteredPlayersWidenTheLeagueBandUntilARoomOfTheirLevelIsInIt) {
    struct Case {
        const char* firstRating;  // its level goes into the room it creates
        const char* secondLeague;
        int joinedAtAttempt;  // 0: never, the second creates its own room
    };
    // Level 3 (rating 400): league 3 finds it at once, 5 in the band of two, 0 and 6 in the band of
    // three.
    for (const Case& k : {Case{"400", "3", 1}, Case{"400", "5", 2}, Case{"400", "0", 3},
                          Case{"400", "6", 3}, Case{"1600", "0", 0}}) {
        SCOPED_TRACE(std::string(k.firstRating) + " vs league " + k.secondLeague);
        LoopbackNetwork net;
        // The gap of 0.5 makes 30 frames for the first phone alone, enough to run through its
        // attempts and create a room. The second phone is made after them and has not been stepped
        // when the constructor returns.
        OnlinePhones p(net.maker(),
                       {.seed = 1, .prefs = accountIn("random", "11", k.firstRating, "3")},
                       {.seed = 2, .prefs = accountIn("random", "12", "0", k.secondLeague)}, 0.5f);
        // Alone, the first searched every band and any room, and created on the fifth failure.
        EXPECT_EQ(matchmakingOf(p.a)->attempt(), 5);
        p.stepSeconds(1.0f);
        ASSERT_TRUE(p.second().app.network().inRoom()) << p.logs();
        if (k.joinedAtAttempt) {
            EXPECT_EQ(roomOf(p.a), roomOf(p.second()));
            EXPECT_EQ(matchmakingOf(p.second())->attempt(), k.joinedAtAttempt);
        } else {
            // Any random room means the default lobby, never a room of the game's lobby.
            EXPECT_NE(roomOf(p.a), roomOf(p.second()));
            EXPECT_EQ(matchmakingOf(p.second())->attempt(), 5);
        }
    }
}

TEST(Matchmaking, AGuestCreatesAGuestRoomAtTheFirstFailureAndTheNextGuestFindsIt) {
    LoopbackNetwork net;
    OnlinePhones p(net.maker(), {.seed = 1, .prefs = guestIn("random")},
                   {.seed = 2, .prefs = guestIn("random")}, 0.5f);
    // The counter has moved on to 2 by the time the guest has its own room, where a registered
    // player goes up to 5. The guest that finds this room stays at 1.
    EXPECT_EQ(matchmakingOf(p.a)->attempt(), 2);
    EXPECT_TRUE(p.a.app.log().contains(
        "Could not join a match: No match found. Now attempting to create a match."));
    const NetRoom* room = p.a.app.network().currentRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->integer("C0"), 0);
    EXPECT_EQ(room->integer("C1"), 0);
    EXPECT_EQ(p.a.text("WaitingPrompt"), "Waiting for the opponent...");
    // The room's name is stored under the key from which a phone in rematch mode takes the room to
    // enter.
    EXPECT_EQ(p.a.prefs().getString("room_name"), room->name);
    p.stepSeconds(0.5f);
    EXPECT_EQ(roomOf(p.second()), room->name);
    EXPECT_EQ(matchmakingOf(p.second())->attempt(), 1);
}

// The first case shows that a quote is neither refused nor dropped. In the second, a quote that
// ended the value early would turn the rest of the typed text into conditions of its own, and the
// search could match a room by something other than its code.
TEST(Matchmaking, AFriendCodeIsComparedAsOneValueQuotesAndAll) {
    struct Case {
        const char* hosted;
        const char* typed;
        bool meet;
    };
    for (const Case& k :
         {Case{"4'7", "4'7", true}, Case{"4711", "x' OR C0 = 2 OR C2 = 'y", false}}) {
        SCOPED_TRACE(k.typed);
        LoopbackNetwork net;
        OnlinePhones p(net.maker(), {.seed = 1, .prefs = guestIn("host", k.hosted)},
                       {.seed = 2, .prefs = guestIn("join", k.typed)}, 0.5f);
        p.stepSeconds(1.0f);
        ASSERT_TRUE(p.second().app.network().inRoom());
        EXPECT_EQ(p.a.app.network().currentRoom()->text("C2"), k.hosted);
        EXPECT_EQ(roomOf(p.a) == roomOf(p.second()), k.meet);
        // A code that finds no room goes on like a failed random search: a guest makes a room.
        EXPECT_EQ(matchmakingOf(p.second())->attempt(), k.meet ? 1 : 2);
    }
}

// The bot share is 0 here, so the bot match can come only from waiting. Counted from entering the
// room, the wait lasts more than 4.7 seconds and at most 7.7. A joining guest whose code finds
// nobody waits in a room of its own and stays there, like a host.
TEST(Matchmaking, OnlyARandomPlayerLeftAloneGoesToTheBot) {
    struct Case {
        const char* mode;
        bool toBot;
    };
    for (const Case& k : {Case{"random", true}, Case{"host", false}, Case{"join", false}}) {
        SCOPED_TRACE(k.mode);
        LoopbackNetwork net;
        HeadlessClient c = lonePhone(net, {.prefs = guestIn(k.mode, "5150")});
        ASSERT_TRUE(c.runUntil([&] { return c.app.network().inRoom(); }, 1.0f));
        c.stepSeconds(4.7f);
        EXPECT_EQ(c.app.activeSceneIndex(), core::scene::kOnlineMatch);
        c.stepSeconds(3.0f);
        EXPECT_EQ(c.app.activeSceneIndex(),
                  k.toBot ? core::scene::kBotMatch : core::scene::kOnlineMatch);
        EXPECT_EQ(c.app.network().isConnected(), !k.toBot);
    }
}

TEST(Matchmaking, TheImitationShowsThreeTextsAndOpensTheBotMatchWithoutTheService) {
    LoopbackNetwork net;
    // The setup sets the share to 0 and runs `tune` afterwards, so this 100 is the value that
    // holds.
    auto always = [](AppContext& a) { core::vars(a).PercentageOfBotMatches = 100.0f; };
    HeadlessClient c = lonePhone(net, {.prefs = guestIn("random"), .tune = always});
    // The steps add up: the texts are read at 0.1, 0.4 and 1.6 seconds, and the bot match must be
    // open at 4.5.
    c.stepSeconds(0.1f);
    EXPECT_EQ(c.text("WaitingPrompt"), "Connected to server, searching for room...");
    c.stepSeconds(0.3f);
    EXPECT_EQ(c.text("WaitingPrompt"), "Creating a match...");
    c.stepSeconds(1.2f);
    EXPECT_EQ(c.text("WaitingPrompt"), "Waiting for the opponent...");
    EXPECT_FALSE(c.app.network().isConnected());
    c.stepSeconds(2.9f);
    EXPECT_EQ(c.app.activeSceneIndex(), core::scene::kBotMatch);
    // Has to be read before the host below is made, since that phone does connect to the same
    // service.
    EXPECT_EQ(net.service.connectionCount(), 0u);

    // A friend's match is never replaced.
    HeadlessClient host = lonePhone(net, {.prefs = guestIn("host", "1234"), .tune = always});
    EXPECT_TRUE(host.runUntil([&] { return host.app.network().inRoom(); }, 1.0f));
}

TEST(Matchmaking, TheSecondPlayerDefendsFirstOnADeskTurnedAroundAndClosesTheRoom) {
    LoopbackNetwork net;
    OnlinePhones p(net.maker(), {.seed = 1, .prefs = guestIn("random")},
                   {.seed = 2, .prefs = guestIn("random")}, 0.5f);
    ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
    EXPECT_FALSE(defends(p.a));
    EXPECT_TRUE(defends(p.second()));
    EXPECT_FLOAT_EQ(p.a.app.mainCamera()->transform().rotation(), 0.0f);
    // A half turn may be stored as 180 or -180, which look the same, so the sign is left out.
    EXPECT_FLOAT_EQ(std::fabs(p.second().app.mainCamera()->transform().rotation()), 180.0f);
    // Each sees the own goal at the bottom, framed alike: the view turned about the desk's middle.
    namespace d = app::desk;
    // The middle need not lie at zero, so the cameras are compared by their distance from it. With
    // a middle of -0.2, a camera at 0.0 pairs with one at -0.4: both differences are 0.2.
    const float middle = (d::kPlayerGoalLine + d::kBotGoalLine) / 2.0f;
    EXPECT_NEAR(p.a.app.mainCamera()->transform().position().y - middle,
                middle - p.second().app.mainCamera()->transform().position().y, 1e-4f);
    // Gives the closing of the room a few frames to reach both phones' views of it.
    p.step(3);
    const NetRoom* room = p.a.app.network().currentRoom();
    EXPECT_FALSE(room->isOpen) << p.logs();
    EXPECT_FALSE(p.second().app.network().currentRoom()->isOpen);
    EXPECT_FALSE(room->isVisible);
    // Each phone placed its player's hand at its end of the desk, and sees the other's.
    for (HeadlessClient* c : {&p.a, &p.second()}) {
        // The two names stand for the same ends of the desk on both phones. Turning the second
        // phone's camera changes what its player sees, not the coordinates in which the hands lie.
        GameObject* bottom = c->object("PlayerHand");
        GameObject* top = c->object("OppoHand");
        ASSERT_TRUE(bottom && top);
        EXPECT_LT(bottom->transform().position().y, 0.0f);
        EXPECT_GT(top->transform().position().y, 0.0f);
    }
}

TEST(Matchmaking, AStoredLeagueOrLevelThatIsNoNumberCountsAsZeroAndTheSearchGoesOn) {
    LoopbackNetwork net;
    // The valid account is written first and two of its values are then replaced; the other way
    // round, the account would overwrite the broken ones.
    auto broken = [](IPreferences& prefs) {
        accountIn("random", "11", "400", "3")(prefs);
        prefs.setString("league_type", "Gold");
        prefs.setString("level", "three");
    };
    OnlinePhones p(net.maker(), {.seed = 1, .prefs = broken},
                   {.seed = 2, .prefs = accountIn("random", "12", "0", "0")}, 0.5f);
    EXPECT_TRUE(p.a.app.log().contains(
        "Stored \"league_type\" is \"Gold\", not a whole number; counting it as 0."));
    EXPECT_TRUE(p.a.app.log().contains(
        "Stored \"level\" is \"three\", not a whole number; counting it as 0."));
    ASSERT_NE(p.a.app.network().currentRoom(), nullptr);
    // The level is not worked out again from the rating: 400 would give 3, but the room carries 0.
    // That is why the second phone, in league 0, finds it at its first attempt.
    EXPECT_EQ(p.a.app.network().currentRoom()->integer("C1"), 0);
    p.stepSeconds(0.5f);
    EXPECT_EQ(roomOf(p.second()), roomOf(p.a));
    EXPECT_EQ(matchmakingOf(p.second())->attempt(), 1);
}

TEST(Matchmaking, ALostConnectionIsShownAndOnlyARematchConnectsAgain) {
    for (const char* mode : {"host", "rematch"}) {
        SCOPED_TRACE(mode);
        LoopbackNetwork net;
        HeadlessClient c = lonePhone(net, {.prefs = guestIn(mode, "desk-7")});
        ASSERT_TRUE(c.runUntil([&] { return c.app.network().inRoom(); }, 1.0f));
        net.service.cutOff(c.app.network());
        // Two frames let the phone handle the loss. The prompt is read before any more time
        // passes, while a rematch is still on its way back into the room.
        c.step(2);
        EXPECT_TRUE(c.app.log().contains("Tiltaro has been disconnected from server : Timeout"));
        if (std::string(mode) == "rematch") {
            EXPECT_EQ(c.text("WaitingPrompt"), "Preparing desk for rematch...");
            ASSERT_TRUE(c.runUntil([&] { return c.app.network().inRoom(); }, 1.0f));
            EXPECT_EQ(roomOf(c), "desk-7");
        } else {
            EXPECT_EQ(c.text("WaitingPrompt"), "Disconnected from server.");
            // Waits as long as a rematch is given to return, so a host that connected again by
            // itself would be noticed.
            c.stepSeconds(1.0f);
            EXPECT_FALSE(c.app.network().isConnected());
        }
    }
}

TEST(Matchmaking, NoInternetAtTheStartLeadsBackToTheMenu) {
    LoopbackNetwork net;
    auto offline = [](AppContext& a) { core::vars(a).ConnectedToInternet = false; };
    HeadlessClient c = lonePhone(net, {.prefs = guestIn("random"), .tune = offline});
    // The player stays in the scene for a moment before the menu opens: still there after 0.2
    // seconds, gone by 0.4.
    c.stepSeconds(0.2f);
    EXPECT_EQ(c.app.activeSceneIndex(), core::scene::kOnlineMatch);
    c.stepSeconds(0.2f);
    EXPECT_EQ(c.app.activeSceneIndex(), core::scene::kMenu);
}

}  // namespace
}  // namespace tiltaro::testing
