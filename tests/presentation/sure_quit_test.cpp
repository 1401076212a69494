/*
 * Checks the confirmation shown before leaving a match, with and without a match object that has
 * something to let go of. The match scene builds the panel, the SureQuit and, in one case, a
 * RoomMatch that offers itself through the app's registry, so the two are not wired to each other.
 * Each case first declines, then accepts, and ends in the menu scene.
 */
#include <gtest/gtest.h>

#include "core/MatchFlow.h"
#include "core/SceneIndex.h"
#include "platform/engine/AppContext.h"
#include "presentation/SureQuit.h"

namespace {

using namespace tiltaro;
using presentation::SureQuit;

// A match that holds a room: leaving must let go of it before the menu loads.
class RoomMatch : public Component, public core::IMatchFlow {
public:
    void awake() override {
        app().registry().lend<core::IMatchFlow>(*this, gameObject().lifeToken());
    }
    void CloseVideoAd() override {}
    // Counts through a pointer into the test body, so the number can still be read after the menu
    // has replaced the match scene.
    void LeaveMatch() override { ++*left; }
    int* left = nullptr;
};

struct LeaveCase {
    const char* name;
    bool matchHoldsARoom;
};

class LeavingAMatch : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeavingAMatch, YesLetsTheMatchGoThenLoadsTheMenuInEveryCase) {
    AppContext app;
    app.log().setEcho(false);
    int left = 0;
    SureQuit* quit = nullptr;
    GameObject* panel = nullptr;
    app.registerScene(core::scene::kMenu, "Menu", [](AppContext&) {});
    app.registerScene(core::scene::kOnlineMatch, "Match", [&](AppContext& a) {
        if (GetParam().matchHoldsARoom)
            a.createObject("Match").addComponent<RoomMatch>().left = &left;
        panel = &a.createObject("SurePanel");
        quit = &a.createObject("SureQuit").addComponent<SureQuit>(SureQuit::Def{.panel = panel});
    });
    app.loadScene(core::scene::kOnlineMatch);
    app.tick(1.0f / 60.0f);
    EXPECT_FALSE(panel->activeSelf()) << "hidden at the start";
    quit->QuitMatch();
    EXPECT_TRUE(panel->activeSelf());
    quit->NoSorry();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(app.activeSceneIndex(), core::scene::kOnlineMatch);
    quit->QuitMatch();
    quit->YesQuit();
    // One call in total also proves that the earlier NoSorry did not leave the match. No tick
    // follows YesQuit, so the menu must already be active when it returns.
    EXPECT_EQ(left, GetParam().matchHoldsARoom ? 1 : 0);
    EXPECT_EQ(app.activeSceneIndex(), core::scene::kMenu);
}

INSTANTIATE_TEST_SUITE_P(Matches, LeavingAMatch,
                         ::testing::Values(LeaveCase{"WithARoom", true},
                                           LeaveCase{"WithNothingToLeave", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
