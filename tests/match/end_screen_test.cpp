/*
 * Checks how the win and lost screens count the rating and fill the level bar, from a fixed final
 * score and the login kept in prefs. A test first sets the prefs and the state, then builds the
 * hidden parts, adds the EndScreen and runs a frame; activating the root starts the show. After
 * that it steps the frames and reads texts, slider and horn.
 */
#include <gtest/gtest.h>

#include "MiniMatch.h"
#include "core/MatchState.h"
#include "match/view/EndScreen.h"
#include "platform/ui/Widgets.h"

namespace {

using namespace tiltaro;
using match::EndScreen;
using tiltaro::testing::MiniMatch;

// The match as the end screens read it: a final score and the rating at stake.
struct FinalScore : core::IMatchState {
    float gain = 0.0f;
    // Changeable so that a rematch can end differently; the opponent's goals stay at 2.
    float own = 3.0f;
    float goals(core::Side side) const override { return side == core::Side::Own ? own : 2.0f; }
    core::Side shooter() const override { return core::Side::Own; }
    bool overtime() const override { return false; }
    bool finished() const override { return true; }
    float ratingGain() const override { return gain; }
    bool powerUpWaiting(core::Side) const override { return false; }
    const std::string& powerUpName(core::Side) const override { return none; }
    // powerUpName returns a reference, so the empty name has to be a member that outlives the
    // call.
    std::string none;
};

// The parts both screens show, hidden until the manager shows the screen.
struct ScreenParts {
    GameObject* root = nullptr;
    Text* counter = nullptr;
    Text* level = nullptr;
    Text* nextLevel = nullptr;
    Text* score = nullptr;
    Slider* slider = nullptr;
    GameObject* levelUp = nullptr;
    AudioSource* horn = nullptr;
};

class EndScreens : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& owner = match.app.createObject("Match");
        match.app.registry().lend<core::IMatchState>(state, owner.lifeToken());
    }

    ScreenParts parts(const std::string& name) {
        ScreenParts p;
        p.root = &match.app.createObject(name);
        // Hidden before the component is added, so that the tests choose the moment of showing
        // with setActive(true).
        p.root->setActive(false);
        auto text = [&](const char* n) {
            return &match.app.createObject(n, "Untagged", p.root).addComponent<Text>();
        };
        p.counter = text("RatingCounter");
        p.level = text("CurrentLevel");
        p.nextLevel = text("NextLevel");
        p.score = text("Score");
        p.slider =
            &match.app.createObject("LevelSlider", "Untagged", p.root).addComponent<Slider>();
        p.levelUp = &match.app.createObject("LevelUp", "Untagged", p.root);
        p.levelUp->setActive(false);
        p.horn = &p.root->addComponent<AudioSource>();
        return p;
    }

    EndScreen& screen(const ScreenParts& p, bool win) {
        // The lost screen gets no level-up object, so the component has to accept null there; the
        // other parts are the same for both.
        return p.root->addComponent<EndScreen>(EndScreen::Def{.win = win,
                                                              .ratingCounter = p.counter,
                                                              .currentLevel = p.level,
                                                              .nextLevel = p.nextLevel,
                                                              .score = p.score,
                                                              .levelSlider = p.slider,
                                                              .levelUp = win ? p.levelUp : nullptr,
                                                              .horn = p.horn});
    }
    EndScreen& winScreen(const ScreenParts& p) { return screen(p, true); }
    EndScreen& lostScreen(const ScreenParts& p) { return screen(p, false); }
    // Has to run before the screen is shown; a test that leaves it out runs as a guest.
    void logIn(const char* rating, const char* level) {
        match.prefs().setString("username", "kim");
        match.prefs().setString("rating", rating);
        match.prefs().setString("level", level);
    }

    MiniMatch match;
    FinalScore state;
};

TEST_F(EndScreens, WinNearTheLevelEdgeRunsPastTheBarAndShowsTheLevelUp) {
    logIn("398", "2");
    state.gain = 5;
    ScreenParts p = parts("WinScreen");
    EndScreen& screen = winScreen(p);
    match.frames(1);
    p.root->setActive(true);

    EXPECT_EQ(p.horn->playCount(), 1);
    EXPECT_EQ(p.score->text, "3 - 2");
    EXPECT_EQ(p.level->text, "2");
    EXPECT_EQ(p.nextLevel->text, "3");
    // The expected values put the start of level 2 at 100 and its length at 300: 398 gives 298 /
    // 300, and 398 + 5 = 403 gives 303 / 300. The final value is above 1 because the win crosses
    // into level 3 at 400, and that is why the level-up shows.
    EXPECT_FLOAT_EQ(screen.sliderStart(), 298.0f / 300.0f);
    EXPECT_FLOAT_EQ(screen.sliderFinal(), 303.0f / 300.0f);
    EXPECT_TRUE(p.levelUp->activeSelf());

    match.frames(30);
    // Strictly between the ends: by now the counter has left 398 and has not reached 403.
    const int halfway = std::stoi(p.counter->text);
    EXPECT_GT(halfway, 398);
    EXPECT_LT(halfway, 403);
    EXPECT_GT(p.slider->value(), screen.sliderStart());
    match.frames(31);
    EXPECT_EQ(p.counter->text, "403");
    EXPECT_FLOAT_EQ(p.slider->value(), 303.0f / 300.0f);
    EXPECT_FALSE(screen.animating());
}

TEST_F(EndScreens, WinWithinTheLevelShowsNoLevelUp) {
    logIn("150", "2");
    state.gain = 5;
    ScreenParts p = parts("WinScreen");
    winScreen(p);
    match.frames(1);
    p.root->setActive(true);
    match.seconds(1.2f);
    // 150 + 5 = 155 stays below the 400 where level 3 begins.
    EXPECT_EQ(p.counter->text, "155");
    EXPECT_FALSE(p.levelUp->activeSelf());
}

TEST_F(EndScreens, LossAtTheLevelStartStandsStillAtZero) {
    logIn("100", "2");
    ScreenParts p = parts("LostScreen");
    EndScreen& screen = lostScreen(p);
    match.frames(1);
    p.root->setActive(true);
    EXPECT_EQ(p.horn->playCount(), 1);
    match.frames(10);
    EXPECT_EQ(p.counter->text, "100");
    // 100 is where level 2 begins, so the bar is at (100 - 100) / 300 = 0; with the gain left at 0
    // the counter and bar have nowhere to go.
    EXPECT_FLOAT_EQ(p.slider->value(), 0.0f);
    match.seconds(1.0f);
    EXPECT_EQ(p.counter->text, "100");
    EXPECT_FLOAT_EQ(screen.sliderStart(), screen.sliderFinal());
    EXPECT_EQ(p.score->text, "3 - 2");
}

TEST_F(EndScreens, GuestSeesTheScoreWithCounterAndBarAtZero) {
    // The gain is not zero, yet without a login it must not move the counter, the bar or the
    // level-up.
    state.gain = 10;
    ScreenParts win = parts("WinScreen");
    winScreen(win);
    ScreenParts lost = parts("LostScreen");
    lostScreen(lost);
    match.frames(1);
    win.root->setActive(true);
    lost.root->setActive(true);
    match.seconds(1.2f);
    for (const ScreenParts* p : {&win, &lost}) {
        EXPECT_EQ(p->score->text, "3 - 2");
        EXPECT_EQ(p->counter->text, "0");
        EXPECT_FLOAT_EQ(p->slider->value(), 0.0f);
    }
    EXPECT_FALSE(win.levelUp->activeSelf());
}

TEST_F(EndScreens, ShowingAgainReplaysTheHornOnly) {
    logIn("398", "2");
    state.gain = 5;
    ScreenParts p = parts("WinScreen");
    winScreen(p);
    match.frames(1);
    p.root->setActive(true);
    match.seconds(1.2f);
    // A count that ran again from the stored rating would end at 403 + 5 = 408; the counter has to
    // stay at 403 while the score and the horn follow the new show.
    match.prefs().setString("rating", "403");  // the rating increase came back meanwhile
    state.own = 5.0f;                          // a rematch, won again
    p.root->setActive(false);
    p.root->setActive(true);
    EXPECT_EQ(p.score->text, "5 - 2") << "the score of the match just played";
    match.seconds(1.2f);
    EXPECT_EQ(p.horn->playCount(), 2);
    EXPECT_EQ(p.counter->text, "403");
}

}  // namespace
