/*
 * Switches on the win and lost screens and checks the horn, the score line, the rating counter and
 * the level bar. Each test builds a hidden set of widgets, hangs a screen component on it, runs
 * one frame and then activates the root. The score and the rating gain come from a stub match
 * state lent to the registry, the rating and level from the saved preferences, so both are set up
 * before the screen is activated.
 */
#include <gtest/gtest.h>

#include "MiniMatch.h"
#include "botmatch/LostScreenBot.h"
#include "botmatch/WinScreenBot.h"
#include "core/MatchState.h"
#include "platform/ui/Widgets.h"

namespace {

using namespace tiltaro;
using botmatch::LostScreenBot;
using botmatch::WinScreenBot;
using tiltaro::testing::MiniMatch;

// The match as the end screens read it: a final score and the rating at stake.
struct FinalScore : core::IMatchState {
    float gain = 0.0f;
    // The same 3 to 2 serves both screens, so the lost screen is also expected to read "3 - 2":
    // the test picks the screen, not the score.
    float goals(core::Side side) const override { return side == core::Side::Own ? 3.0f : 2.0f; }
    core::Side shooter() const override { return core::Side::Own; }
    bool overtime() const override { return false; }
    bool finished() const override { return true; }
    float ratingGain() const override { return gain; }
    bool powerUpWaiting(core::Side) const override { return false; }
    const std::string& powerUpName(core::Side) const override { return none; }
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
        // Hidden before any component is added, so a test can wire the screen's fields first and
        // start it with setActive(true).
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
        // Off in its own right, so activeSelf() later tells whether the screen switched it on.
        p.levelUp->setActive(false);
        p.horn = &p.root->addComponent<AudioSource>();
        return p;
    }

    WinScreenBot& winScreen(const ScreenParts& p) {
        auto& s = p.root->addComponent<WinScreenBot>();
        s.RatingCounter = p.counter, s.CurrentLevelField = p.level, s.NextLevelField = p.nextLevel;
        s.Score = p.score, s.LevelSlider = p.slider, s.LevelUp = p.levelUp, s.WinHorn = p.horn;
        return s;
    }
    LostScreenBot& lostScreen(const ScreenParts& p) {
        auto& s = p.root->addComponent<LostScreenBot>();
        s.RatingCounter = p.counter, s.CurrentLevelField = p.level, s.NextLevelField = p.nextLevel;
        s.Score = p.score, s.LevelSlider = p.slider, s.LoseHorn = p.horn;
        return s;
    }
    void logIn(const char* rating, const char* level) {
        match.prefs().setString("username", "kim");
        match.prefs().setString("rating", rating);
        match.prefs().setString("level", level);
    }

    MiniMatch match;
    FinalScore state;
};

// On the bar level 2 starts at 100 and spans 300 points: 398 gives (398 - 100) / 300 = 298/300,
// and 5 more gives 303/300. Passing 1 goes with the level-up.
TEST_F(EndScreens, WinNearTheLevelEdgeRunsPastTheBarAndShowsTheLevelUp) {
    logIn("398", "2");
    state.gain = 5;
    ScreenParts p = parts("WinScreen");
    WinScreenBot& screen = winScreen(p);
    match.frames(1);
    p.root->setActive(true);

    // No frame runs between setActive(true) and these checks, so activation itself has to fill the
    // texts and bar positions and sound the horn.
    EXPECT_EQ(WinScreenBot::Instance(match.app), &screen);
    EXPECT_EQ(p.horn->playCount(), 1);
    EXPECT_EQ(p.score->text, "3 - 2");
    EXPECT_EQ(p.level->text, "2");
    EXPECT_EQ(p.nextLevel->text, "3");
    EXPECT_FLOAT_EQ(screen.SliderStartPosition, 298.0f / 300.0f);
    EXPECT_FLOAT_EQ(screen.SliderFinalPosition, 303.0f / 300.0f);
    EXPECT_TRUE(p.levelUp->activeSelf());

    // The count is caught on its way: after 30 frames it must lie strictly between 398 and 403,
    // and after 61 it must have arrived.
    match.frames(30);
    const int halfway = std::stoi(p.counter->text);
    EXPECT_GT(halfway, 398);
    EXPECT_LT(halfway, 403);
    EXPECT_GT(p.slider->value(), screen.SliderStartPosition);
    match.frames(31);
    EXPECT_EQ(p.counter->text, "403");
    EXPECT_FLOAT_EQ(p.slider->value(), 303.0f / 300.0f);
    EXPECT_FALSE(screen.effects);
}

// 155 ends at 55/300 of the bar, well short of 1.
TEST_F(EndScreens, WinWithinTheLevelShowsNoLevelUp) {
    logIn("150", "2");
    state.gain = 5;
    ScreenParts p = parts("WinScreen");
    winScreen(p);
    match.frames(1);
    p.root->setActive(true);
    match.seconds(1.2f);
    EXPECT_EQ(p.counter->text, "155");
    EXPECT_FALSE(p.levelUp->activeSelf());
}

// The gain stays at its default of 0 and rating 100 is the very start of level 2, so start and end
// of the bar coincide and the counter must read the same midway and at the end.
TEST_F(EndScreens, LossAtTheLevelStartStandsStillAtZero) {
    logIn("100", "2");
    ScreenParts p = parts("LostScreen");
    LostScreenBot& screen = lostScreen(p);
    match.frames(1);
    p.root->setActive(true);
    EXPECT_EQ(p.horn->playCount(), 1);
    match.frames(10);
    EXPECT_EQ(p.counter->text, "100");
    EXPECT_FLOAT_EQ(p.slider->value(), 0.0f);
    match.seconds(1.0f);
    EXPECT_EQ(p.counter->text, "100");
    EXPECT_FLOAT_EQ(screen.SliderStartPosition, screen.SliderFinalPosition);
    EXPECT_EQ(p.score->text, "3 - 2");
}

// Without logIn() there is no saved rating; the gain of 10 is set to prove that it is not counted
// up for a guest.
TEST_F(EndScreens, GuestSeesTheScoreWithCounterAndBarAtZero) {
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
    // A second showing that counted again from the saved rating would end at 403 + 5 = 408; the
    // counter has to stay at 403.
    match.prefs().setString("rating", "403");  // the rating increase came back meanwhile
    p.root->setActive(false);
    p.root->setActive(true);
    match.seconds(1.2f);
    EXPECT_EQ(p.horn->playCount(), 2);
    EXPECT_EQ(p.counter->text, "403");
}

}  // namespace
