/*
 * Plays the tutorial match from outside through TutorialDesk, with flicks or a directly placed
 * coin as input, and checks what the player would see, what is stored and what is sent. A test
 * builds its own desk, acts, then steps time or calls runUntil, which takes a condition and a
 * limit in seconds, so a lesson step may finish early but not late. The first test walks the whole
 * lesson in order, and its later checks depend on the state the earlier flicks left behind. The
 * others cut into single rules, some by setting goals or ending a turn directly instead of playing
 * up to that point.
 */
#include <gtest/gtest.h>

#include "TutorialDesk.h"
#include "core/GoalSign.h"
#include "platform/audio/AudioSource.h"

namespace tiltaro::testing {
namespace {

// A desk built with these options reports its start to setmatchtutored.php. One built without them
// plays as a guest and sends no such request.
ClientOptions signedIn() {
    ClientOptions o;
    o.prefs = [](IPreferences& p) {
        loggedIn(p, "120", "0");
        p.setString("league", "7");
    };
    return o;
}

// The top goal's net holds the coin between its mouth and its back.
bool inTopGoal(Vec2 p) { return p.y > 4.2f && p.x > -1.0f && p.x < 1.0f; }

TEST(TutorialMatch, TheLessonRunsToItsEndWithFlicksAndReportsTheStartOnce) {
    TutorialDesk t(signedIn());
    ASSERT_EQ(t.app.activeSceneIndex(), core::scene::kTutorial);
    // Taken as a baseline because the count need not be zero here; the end of the test compares
    // against it, so just the requests added by the lesson would show.
    const size_t menuReports = t.requestsTo("settutored.php");
    // An empty scene is enough to give the end button somewhere to go. It has to be registered
    // before the tap at the end of the test.
    t.app.registerScene(core::scene::kOnlineMatch, "Online", [](AppContext&) {});
    EXPECT_EQ(t.prefs().getString("matchtutored"), "1");
    ASSERT_EQ(t.requestsTo("setmatchtutored.php"), 1u);
    const auto* report = t.lastRequestTo("setmatchtutored.php");
    EXPECT_EQ(report->fields.front(), (std::pair<std::string, std::string>{"playerid", "42"}));
    // The log line checked below depends on the backend's reply, so the pending request is
    // answered first and two steps let the reply be handled.
    t.answerPending();
    t.step(2);
    EXPECT_TRUE(t.app.log().contains("Tutorial Ok."));

    EXPECT_TRUE(t.shown("Gesture"));
    EXPECT_EQ(t.prompt(), "Flick the coin into the goal!");
    EXPECT_FLOAT_EQ(t.coinAt().y, -3.0f);

    // First goal: the meter fills to half and the player is asked again.
    t.flickTo({0.0f, 1.0f});
    EXPECT_FALSE(t.shown("Gesture")) << "touching the coin hides the guide";
    ASSERT_TRUE(t.runUntil([&] { return t.goals() == 1; }, 4.0f));
    EXPECT_FALSE(t.shot().flicksAllowed()) << "the lesson talks";
    ASSERT_TRUE(t.runUntil([&] { return t.prompt() == "Score again!"; }, 5.0f));
    EXPECT_NEAR(t.meter(), 50.0f, 1.0f);
    // Together with the check above, this pins the meter between 49 and just under 50. An exact
    // comparison with 50 would fail.
    EXPECT_LT(t.meter(), 50.0f) << "the fill stops a frame short";
    EXPECT_FALSE(t.shown("PowerUpShader"));
    EXPECT_TRUE(t.shown("Gesture"));
    EXPECT_TRUE(t.shot().flicksAllowed());
    EXPECT_FLOAT_EQ(t.coinAt().y, -3.0f) << "back on the kick-off spot";

    // Second goal: the meter fills up, rolls, and the coin goes to the penalty spot.
    t.flickTo({0.0f, 1.0f});
    ASSERT_TRUE(t.runUntil([&] { return t.goals() == 2; }, 4.0f));
    ASSERT_TRUE(t.runUntil([&] { return t.shown("FastSlideDown"); }, 5.0f));
    EXPECT_NEAR(t.meter(), 100.0f, 1.0f);
    EXPECT_EQ(t.prompt(), "");
    ASSERT_TRUE(t.runUntil([&] { return t.shown("SlowSlideDown"); }, 1.5f));
    ASSERT_TRUE(t.runUntil([&] { return t.shown("StopSlideDown"); }, 1.5f));
    EXPECT_FALSE(t.shown("FastSlideDown"));
    EXPECT_FLOAT_EQ(t.meter(), 0.0f);
    ASSERT_TRUE(t.runUntil([&] { return t.prompt() == "Score the C. Attack!"; }, 1.5f));
    EXPECT_FLOAT_EQ(t.coinAt().x, 0.0f);
    EXPECT_FLOAT_EQ(t.coinAt().y, 1.75f);

    // The counter-attack brings the energy out, and the guide strokes toward it.
    t.flickTo({0.0f, 3.75f});
    // From the penalty spot at y 1.75 this flick covers 2 units, half the length of the two
    // kick-off flicks from -3 to 1.
    ASSERT_TRUE(t.runUntil([&] { return t.goals() == 3; }, 3.0f));
    EXPECT_TRUE(t.shown("Collectible"));
    EXPECT_FALSE(t.shown("StopSlideDown"));
    ASSERT_TRUE(t.runUntil([&] { return t.prompt() == "Get the Energy!"; }, 3.0f));
    EXPECT_TRUE(t.shown("Gesture"));
    const Vec3 energy = t.object("Collectible")->transform().position();
    EXPECT_FLOAT_EQ(t.guide().energyStrokeEnd().x, energy.x + 0.5f);
    EXPECT_FLOAT_EQ(t.guide().energyStrokeEnd().y, energy.y - 0.5f);
    // The exact comparison holds because the coin is put on the spot, not left to slide there. The
    // wait also matters for the next flick, whose direction is worked out from the coin's
    // position.
    ASSERT_TRUE(t.runUntil([&] { return t.coinAt().y == -3.0f; }, 1.0f));

    // The energy: taken at the first touch.
    const Vec2 toEnergy = energy.xy() - t.coinAt();
    // Aims straight at the energy but ends the flick at 60 percent of the way. With the coin at
    // (0, -3) and the energy at (1, 2), the flick would end at (0.6, 0).
    t.flickTo(t.coinAt() + toEnergy * 0.6f);
    ASSERT_TRUE(t.runUntil([&] { return !t.shown("Collectible"); }, 3.0f));
    EXPECT_TRUE(t.guide().energyStopped());
    EXPECT_FALSE(t.shot().flicksAllowed());
    EXPECT_EQ(t.prompt(), "");
    ASSERT_TRUE(t.runUntil([&] { return t.shown("StopSlideDownDS"); }, 5.5f));

    // The keeper lesson, then the end screen.
    ASSERT_TRUE(t.runUntil([&] { return t.prompt() == "Turn the Keeper."; }, 6.0f));
    EXPECT_TRUE(tutorial::TutorialKeeper::Instance(t.app)->handedOver());
    const Vec3 hand = t.object("Hand")->transform().position();
    EXPECT_FLOAT_EQ(hand.x, -0.13f);
    EXPECT_FLOAT_EQ(hand.y, -5.5f);
    EXPECT_FALSE(t.shown("StopSlideDownDS"));
    EXPECT_TRUE(t.shown("Gesture"));
    const Rect promptAt = UiRect::on(*t.object("TutorialPrompt")).rect();
    EXPECT_NEAR(promptAt.center().y, 800.0f - 380.0f, 0.5f);
    EXPECT_FALSE(t.shown("EndTutorialScreen"));
    ASSERT_TRUE(t.runUntil([&] { return t.shown("EndTutorialScreen"); }, 6.5f));
    EXPECT_FALSE(t.shown("Gesture"));

    EXPECT_EQ(t.requestsTo("setmatchtutored.php"), 1u) << "reported once, at the start";
    EXPECT_EQ(t.requestsTo("settutored.php"), menuReports)
        << "the menu's tutorial is the menu's to report";
    EXPECT_TRUE(t.tap("EndTutorialButton"));
    // The tap alone does not switch scenes within this test; one step is run before the active
    // scene is read.
    t.step();
    EXPECT_EQ(t.app.activeSceneIndex(), core::scene::kOnlineMatch);
}

TEST(TutorialMatch, AGuestIsSentOnlineNextTimeWithoutTellingTheBackend) {
    TutorialDesk t;
    // The preference is written for guests too, so the choice of the next scene does not depend on
    // being signed in.
    EXPECT_EQ(t.prefs().getString("matchtutored"), "1");
    EXPECT_EQ(t.requestsTo("setmatchtutored.php"), 0u);
}

// The start is what counts: a player who leaves in the middle of a lesson step goes online next
// time; nothing more is reported or stored, and the steps under way end with the scene.
TEST(TutorialMatch, LeavingMidwayKeepsTheStartAndSendsNothingMore) {
    TutorialDesk t(signedIn());
    const std::string tutored = t.prefs().getString("tutored");
    const size_t menuReports = t.requestsTo("settutored.php");
    t.flickTo({0.0f, 1.0f});
    ASSERT_TRUE(t.runUntil([&] { return t.goals() == 1; }, 4.0f));
    t.stepSeconds(1.5f);                      // the meter is filling
    t.app.loadScene(core::scene::kBotMatch);  // any way out of the scene
    // As long as the first test allows for the whole step after a first goal, so a step that
    // outlived its scene would have time to store or send something.
    t.stepSeconds(5.0f);
    EXPECT_EQ(t.app.activeSceneIndex(), core::scene::kBotMatch);
    EXPECT_EQ(t.prefs().getString("matchtutored"), "1");
    EXPECT_EQ(t.prefs().getString("tutored"), tutored);
    EXPECT_EQ(t.requestsTo("setmatchtutored.php"), 1u);
    EXPECT_EQ(t.requestsTo("settutored.php"), menuReports);
}

TEST(TutorialMatch, RestartBeginsAgainAtNoGoalsAndReportsTheNewStart) {
    TutorialDesk t(signedIn());
    t.flickTo({0.0f, 1.0f});
    ASSERT_TRUE(t.runUntil([&] { return t.goals() == 1; }, 4.0f));
    t.shot().Restart();
    // The restarted scene gets two steps to set itself up before its state is read.
    t.step(2);
    EXPECT_EQ(t.goals(), 0);
    EXPECT_TRUE(t.shot().flicksAllowed());
    EXPECT_EQ(t.prompt(), "Flick the coin into the goal!");
    EXPECT_FLOAT_EQ(t.meter(), 0.0f);
    // One report belongs to each start: the first from building the desk, the second from the
    // restart.
    EXPECT_EQ(t.requestsTo("setmatchtutored.php"), 2u);
}

TEST(TutorialMatch, APressWhileTheLessonTalksNeitherPicksTheCoinNorHidesTheGuide) {
    TutorialDesk t;
    // Puts the desk directly into the state the lesson has while it talks, without playing up to a
    // goal.
    t.shot().allowFlicks(false);
    t.flickTo({0.0f, 1.0f});
    EXPECT_FALSE(t.match().lastFlickMade());
    EXPECT_TRUE(t.shown("Gesture"));
    EXPECT_FALSE(t.guide().flicksStopped());
    EXPECT_FLOAT_EQ(t.coinAt().y, -3.0f);
}

TEST(TutorialMatch, ATapShootsWithNoForceAndTheCoinIsStillOnlyAfterASecond) {
    TutorialDesk t;
    // Start and end are the same point, so the flick has no length and gives no speed, yet it
    // still counts as a flick made.
    t.flick(t.coinAt(), t.coinAt(), 0);
    ASSERT_TRUE(t.match().lastFlickMade());
    EXPECT_FLOAT_EQ(t.body().velocity().length(), 0.0f);
    // Still from the start, yet not judged at rest within the first second.
    t.stepSeconds(0.95f);
    EXPECT_TRUE(t.match().lastFlickMade());
    EXPECT_FALSE(t.match().inGrace());
    // With the 0.95 seconds already stepped, the turn has to end between about 0.95 and 1.15
    // seconds after the tap.
    ASSERT_TRUE(t.runUntil([&] { return !t.match().lastFlickMade(); }, 0.2f));
    EXPECT_TRUE(t.match().inGrace());
    // The grace period opened by the end of the turn is short: it must be over 0.12 seconds later.
    t.stepSeconds(0.12f);
    EXPECT_FALSE(t.match().inGrace());
    // The coin stays where it rests, and may be shot again from there.
    EXPECT_TRUE(t.shot().flicksAllowed());
}

TEST(TutorialMatch, ASlidingCoinIsJudgedAtRestOnlyOnceItHasStopped) {
    TutorialDesk t;
    t.flickTo({0.0f, -0.5f});
    ASSERT_TRUE(t.match().lastFlickMade());
    // Past the one-second minimum, so it is the remaining speed alone that keeps the turn open
    // here.
    t.stepSeconds(1.2f);
    EXPECT_TRUE(t.match().lastFlickMade()) << "still sliding";
    EXPECT_GT(t.body().velocity().length(), 0.0f);
    ASSERT_TRUE(t.runUntil([&] { return !t.match().lastFlickMade(); }, 4.0f));
    // Compared exactly, without a tolerance: the turn may not end while the coin still creeps.
    EXPECT_EQ(t.body().velocity().length(), 0.0f);
}

TEST(TutorialMatch, GoalsAfterTheThirdCelebrateAndReturnTheCoinButStartNoStep) {
    TutorialDesk t;
    // Skips the three goals that have lesson steps, so the next one is the fourth.
    t.match().setGoals(match::Side::Own, 3);
    const std::string prompt = t.prompt();
    // Takes the coin's first audio source, so this check depends on the order in which the sources
    // are attached.
    auto* cheer = t.coin().getComponents<AudioSource>()[0];
    t.pushIntoTopGoal();
    ASSERT_TRUE(t.runUntil([&] { return t.goals() == 4; }, 1.0f));
    EXPECT_TRUE(cheer->isPlaying());
    EXPECT_TRUE(t.shown("GoalSign"));
    EXPECT_NE(t.app.mainCamera()->transform().position().x, 0.0f) << "the camera shakes";
    t.stepSeconds(2.5f);
    EXPECT_EQ(t.prompt(), prompt);
    EXPECT_TRUE(t.shot().flicksAllowed());
    EXPECT_FALSE(t.shown("Collectible"));
    ASSERT_TRUE(t.runUntil([&] { return t.coinAt().y == -3.0f; }, 1.0f));
    EXPECT_FLOAT_EQ(t.body().velocity().length(), 0.0f);
    EXPECT_FALSE(t.shown("GoalSign"));
}

TEST(TutorialMatch, TheSameCoinBouncingInTheNetScoresOnce) {
    TutorialDesk t;
    t.pushIntoTopGoal();
    ASSERT_TRUE(t.runUntil([&] { return t.goals() == 1; }, 1.0f));
    // Out of the net and back in before it has been put back.
    t.placeCoin({0.0f, 2.5f});
    // Gives the game a few steps with the coin outside the net, so that the second push is a real
    // re-entry.
    t.step(3);
    t.pushIntoTopGoal();
    t.stepSeconds(1.0f);
    EXPECT_EQ(t.goals(), 1);
    // This sign belongs to the step after the second goal, so its absence shows that the bounce
    // did not start that step.
    EXPECT_FALSE(t.shown("StopSlideDown"));
    ASSERT_TRUE(t.runUntil([&] { return t.prompt() == "Score again!"; }, 4.0f));
    t.pushIntoTopGoal();
    ASSERT_TRUE(t.runUntil([&] { return t.goals() == 2; }, 1.0f)) << "the next goal counts again";
}

TEST(TutorialMatch, AGoalRightAfterTheCoinCameToRestIsIgnored) {
    TutorialDesk t;
    // Ends the turn by hand, so the goal falls into the grace period without waiting for a coin to
    // stop.
    t.match().endTurn();
    t.pushIntoTopGoal();
    t.step(4);
    // Proves the coin did reach the net; otherwise zero goals would also pass if the push had
    // missed.
    EXPECT_TRUE(inTopGoal(t.coinAt()));
    EXPECT_EQ(t.goals(), 0);
    EXPECT_FALSE(t.shown("GoalSign"));
}

TEST(TutorialMatch, TheCoinIsKeptInItsBoxAndLeavesTheHandsRightAfterItRests) {
    TutorialDesk t;
    t.placeCoin({3.5f, -6.0f});
    // Both coordinates lie outside the box, and a single step is enough to bring them back to its
    // edges.
    t.step();
    EXPECT_FLOAT_EQ(t.coinAt().x, 2.79f);
    EXPECT_FLOAT_EQ(t.coinAt().y, -4.65f);

    // In the last lesson the hand lies on the desk; a coin resting on it goes to the centre.
    t.object("Hand")->transform().setPosition({-0.13f, -5.5f, -2.0f});
    // At y -4.5 the coin is above the lower limit of -4.65 checked earlier, so that limit does not
    // move it.
    t.placeCoin({-2.3f, -4.5f});  // on the palm, clear of the fingers
    t.step(2);
    t.match().endTurn();
    t.step(2);
    EXPECT_FLOAT_EQ(t.coinAt().x, 0.0f);
    EXPECT_FLOAT_EQ(t.coinAt().y, 0.0f);
}

}  // namespace
}  // namespace tiltaro::testing
