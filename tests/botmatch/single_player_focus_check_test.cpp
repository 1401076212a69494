/*
 * Plays absences against a clock the tests own, so ten seconds away take no real time. The fixture
 * registers a menu as scene 0 and the match as scene 3, and the active scene index then tells
 * whether the match was kept or forfeited. away() pauses the app, moves the clock and resumes, in
 * that order, because the check takes one time at each end and compares them.
 */
#include <gtest/gtest.h>

#include "MiniMatch.h"
#include "botmatch/SinglePlayerFocusCheck.h"

namespace {

using namespace tiltaro;
using botmatch::SinglePlayerFocusCheck;
using tiltaro::testing::MiniMatch;
using Clock = std::chrono::system_clock;

class FocusCheck : public ::testing::Test {
protected:
    void SetUp() override {
        match.app.time().utcClock = [this] { return now; };
        match.app.registerScene(0, "Menu", [](AppContext&) {});
        match.app.registerScene(3, "BotMatch", [this](AppContext& app) {
            match.addManager(0);
            check = &app.createObject("FocusCheck").addComponent<SinglePlayerFocusCheck>();
        });
        match.app.loadScene(3);
        match.frames(1);
    }
    void away(double seconds) {
        match.app.notifyPause(true);
        now += std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
        match.app.notifyPause(false);
        match.frames(1);
    }

    // Starts 700 ms into a second, so that dropping the fraction and rounding it give different
    // results. Declared before match, whose clock reads it, so it also outlives it.
    Clock::time_point now =
        Clock::time_point{} + std::chrono::seconds(1'800'000'000) + std::chrono::milliseconds(700);
    MiniMatch match;
    SinglePlayerFocusCheck* check = nullptr;
};

TEST_F(FocusCheck, NineWholeSecondsAwayKeepsTheMatch) {
    away(9.2);
    EXPECT_EQ(check->comebackTime() - check->awayTime(), 9);
    EXPECT_EQ(match.app.activeSceneIndex(), 3);
}

TEST_F(FocusCheck, TenSecondsAwayForfeitsOnReturn) {
    away(10.0);
    EXPECT_EQ(match.app.activeSceneIndex(), 0);
}

TEST_F(FocusCheck, RecordsWholeSecondsSinceTheEpoch) {
    match.app.notifyPause(true);
    EXPECT_EQ(check->awayTime(), 1'800'000'000);
}

TEST_F(FocusCheck, ReturnWithoutADepartureIsIgnored) {
    // With no pause before it there is no departure time to compare with. Measured from 0, the
    // absence would look decades long and forfeit the match.
    match.app.notifyPause(false);
    match.frames(1);
    EXPECT_EQ(check->awayTime(), 0);
    EXPECT_EQ(match.app.activeSceneIndex(), 3);
}

}  // namespace
