/*
 * Looks up the row that the gate keeps for each call name gathered from the catalogue, including
 * the emoji calls, and checks that the row carries that same name. A name outside the catalogue
 * must give null, so a row found above is a real match and not a default handed out for whatever
 * is asked. The lookup needs no phone, network or scene.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "online/CallGate.h"
#include "online/NetCatalogue.h"

namespace tiltaro::online {
namespace {

// A call bound through the gate without a row would be dropped on every phone, so a call that is
// rare in play (an absence, a declined rematch) would fail only in the field.
TEST(CallGate, EveryCallOfTheCatalogueHasARow) {
    using namespace rpc;
    // This list is written out by hand and does not follow the catalogue by itself. A call added
    // there has to be added here too, or its row goes unchecked while the test still passes.
    // Taking the names from the catalogue's own entries means a renamed call is looked up under
    // its new name.
    std::vector<std::string_view> calls = {SetOpponentName.name,
                                           ChangeDeskColor.name,
                                           CorrectTime.name,
                                           StartShotClock.name,
                                           StopShotClock.name,
                                           ResetShotClock.name,
                                           ResetClockAfterFirstShot.name,
                                           SetOpponentScore.name,
                                           TimeIsUp.name,
                                           ActivateCollectible.name,
                                           ActivateRematch.name,
                                           StartRematch.name,
                                           RematchDeclined.name,
                                           SetOpponentAdClosed.name,
                                           StartTheRematch.name,
                                           ShootTheBall.name,
                                           SwitchTurns.name,
                                           CorrectCoinPosition.name,
                                           CorrectCoinRotation.name,
                                           CorrectCoinVelocity.name,
                                           GoalIn.name,
                                           Vibrator.name,
                                           HideCollectible.name,
                                           PlayCollectibleSound.name,
                                           PlayPowerupSound.name,
                                           ActivatePowerupText.name,
                                           ShowFreezer.name,
                                           HideFreezer.name,
                                           RepositionCoinForPenalty.name,
                                           SetOpponentPowerUpValue.name,
                                           TurnFinger.name,
                                           Freeze.name,
                                           Unfreeze.name,
                                           ShowMySkin.name,
                                           StartCountDown.name,
                                           StopCountdown.name,
                                           KickMe.name};
    // The emoji calls form a collection in the catalogue, so they are added in a loop; a further
    // emoji is covered with no change here.
    for (const auto& emoji : SendEmoji) calls.push_back(emoji.name);
    for (std::string_view call : calls) {
        const Admission* row = CallGate::rowOf(call);
        // Stops at the first call without a row, because the next check reads through the pointer.
        // Calls later in the list are then not tried, so a second gap shows up only once the first
        // is closed.
        ASSERT_NE(row, nullptr) << call;
        // A pointer alone would not show that the lookup stopped at the right row; the name inside
        // it does.
        EXPECT_EQ(row->call, call);
    }
    EXPECT_EQ(CallGate::rowOf("NoSuchCall"), nullptr);
    EXPECT_EQ(CallGate::rowOf(""), nullptr);
}

}  // namespace
}  // namespace tiltaro::online
