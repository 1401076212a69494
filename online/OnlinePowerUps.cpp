// The power-ups on the coin: what the new shooter's phone tells both phones when its power-up
// takes effect, and what both phones do with it.
#include <cmath>

#include "match/Match.h"
#include "online/DeskEnds.h"
#include "online/NetCatalogue.h"
#include "online/OnlineKeeper.h"
#include "online/OnlineShotController.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::online {

using match::PowerUp;
using match::Side;

namespace {

// Where the ice goes over the keeper of each goal: a little in front of its pivot.
constexpr Vec3 kTopFreezer{0.0f, 3.85f, -2.0f};
constexpr Vec3 kBottomFreezer{0.0f, -3.85f, -2.0f};

DeskEnd opponentEnd(AppContext& app) {
    return ownEnd(app) == DeskEnd::Bottom ? DeskEnd::Top : DeskEnd::Bottom;
}

}  // namespace

void OnlineShotController::powerUpTriggered(Side side, PowerUp) {
    if (side == Side::Own && view_ && inRoom()) net::send(*view_, rpc::PlayPowerupSound);
}

// The own power-up's effect: both phones are told; the other phone's arrives as its calls.
void OnlineShotController::powerUpTookEffect(Side side, PowerUp powerUp) {
    if (side != Side::Own || !view_) return;
    if (powerUp == PowerUp::FreezeKeeper)
        if (auto* keeper = OnlineKeeper::at(app(), opponentEnd(app()))) keeper->FreezeLocal();
    if (powerUp == PowerUp::Penalty) {
        const float spot = match_->rules().penaltySpot;
        net::send(*view_, rpc::RepositionCoinForPenalty, master() ? spot : -spot);
    }
    net::send(*view_, rpc::ActivatePowerupText, std::string(match::bannerOf(powerUp)));
    if (powerUp == PowerUp::FreezeKeeper) {
        const bool top = opponentEnd(app()) == DeskEnd::Top;
        net::send(*view_, rpc::ShowFreezer, top ? kTopFreezer : kBottomFreezer,
                  top ? Vec3{0.0f, 0.0f, 180.0f} : Vec3{0.0f, 0.0f, 0.0f});
    }
}

void OnlineShotController::ActivatePowerupText(const std::string& text, bool fromHere) {
    const auto powerUp = match::powerUpOfBanner(text);
    if (!powerUp) {
        log().error("Unknown power-up banner \"" + text + "\" from the opponent; not shown.");
        return;
    }
    setActive(def_.banner, true);
    setTextOn(def_.banner, text);
    if (*powerUp != PowerUp::DoubleShot) return;
    // The opponent's double shot: this phone lets its shooter flick twice as well.
    if (!fromHere && match_) match_->takeEffect(Side::Opponent, PowerUp::DoubleShot);
    setActive(def_.shotsLeft, true);
    setTextOn(def_.shotsLeft, "x2");
}

void OnlineShotController::powerUpsCancelled() { cancelPowerUps(); }

void OnlineShotController::cancelPowerUps() {
    setActive(def_.banner, false);
    setTextOn(def_.shotsLeft, "");
    setActive(def_.shotsLeft, false);
    // Each phone thaws the keeper of its own goal, the one the opponent may have frozen.
    if (auto* keeper = OnlineKeeper::at(app(), ownEnd(app()))) keeper->UnfreezeLocal();
    if (view_ && inRoom())
        net::send(*view_, rpc::HideFreezer);
    else
        HideFreezer();
}

// The ice lies over the keeper of the goal nearest to the position; it turns with that keeper.
void OnlineShotController::ShowFreezer(Vec3 pos, Vec3) {
    if (std::fabs(pos.x) > 3.6f || std::fabs(pos.y) > 6.0f) {
        log().error("A freeze overlay off the desk was asked for; not shown.");
        return;
    }
    setActive(pos.y > 0.0f ? def_.topFreezer : def_.bottomFreezer, true);
}

void OnlineShotController::HideFreezer() {
    setActive(def_.topFreezer, false);
    setActive(def_.bottomFreezer, false);
}

void OnlineShotController::RepositionCoinForPenalty(float yPosition) {
    if (std::fabs(yPosition) > 4.55f) {
        log().error("A penalty spot off the desk (y " + std::to_string(yPosition) +
                    ") was asked for; ignored.");
        return;
    }
    core::ShotMechanics::placeCoin(gameObject(), {0.0f, yPosition});
}

}  // namespace tiltaro::online
