/*
 * Passes the turn to the next shooter by resetting the coin's flags and the shot clock, skipping
 * whichever of the two objects is absent.
 */
#include "botmatch/TurnHandover.h"

#include "botmatch/coinShoot.h"
#include "botmatch/dungeonKeeper.h"
#include "platform/engine/AppContext.h"

namespace tiltaro::botmatch {

void handOverTurn(AppContext& app, core::Side nextShooter) {
    auto* shot = coinShoot::Instance(app);
    if (shot) {
        // Raised before the clock restarts and released only through the delayed call below, which
        // gives the grace period its length.
        shot->getOffMyHands = true;
        shot->inactive = nextShooter == core::Side::Opponent;
        shot->coinShot = false;
        shot->sliderUpdated = false;
    }
    if (auto* m = dungeonKeeper::Instance(app)) {
        m->ResetShotClock();
        m->StartShotClock();
        m->callPowerupOnce = false;
    }
    if (shot) {
        shot->invoke("resetGetOffMyHands", kTurnChangeGrace);
        shot->hideAimLine();
    }
}

}  // namespace tiltaro::botmatch
