// The power-ups on the coin: the routines the new shooter's phone runs, and what both phones do
// with the calls they send.
#include <cmath>

#include "online/DeskEnds.h"
#include "online/NetCatalogue.h"
#include "online/keeperFaceMouse.h"
#include "online/networkCoinShoot.h"
#include "online/networkPowerUpController.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::online {

namespace {

constexpr const char* kDoubleShotText = "Double Shot!!";
constexpr const char* kFrozenText = "Keeper Frozen!!";
constexpr const char* kCounterAttackText = "Counter Attack!!";
constexpr float kPenaltySpot = 1.8f;

// Where the ice goes over the keeper of each goal: a little in front of its pivot.
constexpr Vec3 kTopFreezer{0.0f, 3.85f, -2.0f};
constexpr Vec3 kBottomFreezer{0.0f, -3.85f, -2.0f};

bool master(AppContext& app) { return app.hasNetwork() && app.network().isMasterClient(); }

DeskEnd opponentEnd(AppContext& app) {
    return ownEnd(app) == DeskEnd::Bottom ? DeskEnd::Top : DeskEnd::Bottom;
}

}  // namespace

void networkCoinShoot::DoubleShot() {
    doubleShot = 2;
    if (view()) net::send(*view(), rpc::ActivatePowerupText, std::string(kDoubleShotText));
    if (auto* meters = networkPowerUpController::Instance(app())) meters->resetMyPowerUpSlider();
}

void networkCoinShoot::FreezeKeeper() {
    if (auto* keeper = keeperFaceMouse::at(app(), opponentEnd(app()))) keeper->FreezeLocal();
    if (!view()) return;
    net::send(*view(), rpc::ActivatePowerupText, std::string(kFrozenText));
    if (auto* meters = networkPowerUpController::Instance(app())) meters->resetMyPowerUpSlider();
    const bool top = opponentEnd(app()) == DeskEnd::Top;
    net::send(*view(), rpc::ShowFreezer, top ? kTopFreezer : kBottomFreezer,
              top ? Vec3{0.0f, 0.0f, 180.0f} : Vec3{0.0f, 0.0f, 0.0f});
}

void networkCoinShoot::Penalty() {
    if (view())
        net::send(*view(), rpc::RepositionCoinForPenalty,
                  master(app()) ? kPenaltySpot : -kPenaltySpot);
    if (view()) net::send(*view(), rpc::ActivatePowerupText, std::string(kCounterAttackText));
    if (auto* meters = networkPowerUpController::Instance(app())) meters->resetMyPowerUpSlider();
}

void networkCoinShoot::ActivatePowerupText(const std::string& text) {
    if (text != kDoubleShotText && text != kFrozenText && text != kCounterAttackText) {
        log().error("Unknown power-up banner \"" + text + "\" from the opponent; not shown.");
        return;
    }
    setActive(DoubleShotText, true);
    setTextOn(DoubleShotText, text);
    if (text == kDoubleShotText) {
        doubleShot = 2;
        setActive(ShotsLeft, true);
        setTextOn(ShotsLeft, "x2");
    }
}

void networkCoinShoot::CancelPowerUps() {
    doubleShot = 1;
    setActive(DoubleShotText, false);
    setTextOn(ShotsLeft, "");
    setActive(ShotsLeft, false);
    // Each phone thaws the keeper of its own goal, the one the opponent may have frozen.
    if (auto* keeper = keeperFaceMouse::at(app(), ownEnd(app()))) keeper->UnfreezeLocal();
    if (view() && app().hasNetwork() && app().network().inRoom())
        net::send(*view(), rpc::HideFreezer);
    else
        HideFreezer();
}

// The ice lies over the keeper of the goal nearest to the position; it turns with that keeper.
void networkCoinShoot::ShowFreezer(Vec3 pos, Vec3) {
    if (std::fabs(pos.x) > maxX + 1.0f || std::fabs(pos.y) > 6.0f) {
        log().error("A freeze overlay off the desk was asked for; not shown.");
        return;
    }
    setActive(pos.y > 0.0f ? TopFreezer : BottomFreezer, true);
}

void networkCoinShoot::HideFreezer() {
    setActive(TopFreezer, false);
    setActive(BottomFreezer, false);
}

void networkCoinShoot::RepositionCoinForPenalty(float yPosition) {
    if (yPosition < minY || yPosition > maxY) {
        log().error("A penalty spot off the desk (y " + std::to_string(yPosition) +
                    ") was asked for; ignored.");
        return;
    }
    core::ShotMechanics::placeCoin(gameObject(), {0.0f, yPosition});
}

}  // namespace tiltaro::online
