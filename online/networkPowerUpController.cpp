/*
 * Fills, empties and reports this phone's power-up meter and keeps the value last received for the
 * opponent's. Gains, fills and resets go through report(), and the value sent by the other phone
 * comes in through the handler bound in awake(). Every frame update() draws both meters and arms
 * or disarms the coin from the own one, so whoever changes the meter need not tell the coin.
 */
#include "online/networkPowerUpController.h"

#include <cmath>
#include <string>

#include "core/Rules.h"
#include "online/NetCatalogue.h"
#include "online/networkCoinShoot.h"
#include "online/networkGameManager.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::online {

namespace {

// A meter is raised only below full, so no report exceeds 100 plus the largest single gain.
constexpr float kLargestReport = 200.0f;

// Own teal, opponent coral, on both phones and in either classroom; a full meter lights its glow.
void showMeter(Slider* slider, GameObject* glow, float value) {
    if (slider) slider->setValue(value);
    if (glow) glow->setActive(value >= networkPowerUpController::kFull);
}

// n = the ceiling of a float in [0.1, 3]: 3 freezes, 2 is the penalty, 1 the double shot.
std::string choosePowerUp(Random& random) {
    // A draw of 0.7 becomes 1, 1.4 becomes 2 and 2.6 becomes 3. The double shot owns 0.9 of the
    // 2.9 wide range and the other two 1.0 each, so it comes up slightly less often.
    const float n = std::ceil(random.rangeFloat(0.1f, 3.0f));
    return n == 3.0f ? "FreezeKeeper" : n == 2.0f ? "Penalty" : "DoubleShot";
}

}  // namespace

networkPowerUpController* networkPowerUpController::Instance(AppContext& app) {
    return app.instance<networkPowerUpController>();
}

void networkPowerUpController::awake() {
    app().setInstance(this);
    view_ = gameObject().getComponent<NetworkView>();
    if (view_)
        net::bind(*view_, rpc::SetOpponentPowerUpValue,
                  [this](float v) { SetOpponentPowerUpValue(v); });
}

void networkPowerUpController::onDestroy() {
    // Unregisters only itself: if another controller has already taken the slot, that one stays
    // registered.
    if (app().instance<networkPowerUpController>() == this)
        app().setInstance<networkPowerUpController>(nullptr);
}

void networkPowerUpController::start() {
    ownPowerUpSliderValue = 0.0f;
    opponentPowerUpSliderValue = 0.0f;
}

void networkPowerUpController::update() {
    auto* manager = networkGameManager::Instance(app());
    sliderColor = core::ToColor(manager && manager->currentClass == 1 ? "#5E5E9A" : "#FDBB30");
    showMeter(ownPowerUpSlider, myGlow, ownPowerUpSliderValue);
    showMeter(opponentPowerUpSlider, opponentGlow, opponentPowerUpSliderValue);

    auto* coin = networkCoinShoot::Instance(app());
    if (!coin) return;
    // A new name is drawn on every frame while the meter is full, so the one in place when the
    // coin reads it counts. Disarming leaves the last name standing; powerUpActive tells whether
    // it applies.
    if (ownPowerUpSliderValue >= kFull) {
        coin->powerUpActive = true;
        coin->powerUpName = choosePowerUp(random());
    } else {
        coin->powerUpActive = false;
    }
}

// The sum is not cut at full: 95 plus 30 is kept and reported as 125, and further gains are
// ignored until a reset.
void networkPowerUpController::increaseMyPowerUpSlider(float howMuch) {
    if (ownPowerUpSliderValue >= kFull) return;
    ownPowerUpSliderValue += howMuch;
    report();
}

void networkPowerUpController::fillMyPowerupSlider() {
    if (ownPowerUpSliderValue >= kFull) return;
    ownPowerUpSliderValue = kFull;
    report();
}

void networkPowerUpController::resetMyPowerUpSlider() {
    ownPowerUpSliderValue = 0.0f;
    report();
}

void networkPowerUpController::clearBoth() {
    ownPowerUpSliderValue = opponentPowerUpSliderValue = 0.0f;
}

void networkPowerUpController::SetOpponentPowerUpValue(float value) {
    if (value < 0.0f || value > kLargestReport) {
        log().error("The opponent reports a power-up meter of " + std::to_string(value) +
                    "; ignored.");
        return;
    }
    opponentPowerUpSliderValue = value;
}

void networkPowerUpController::report() {
    if (view_ && app().hasNetwork() && app().network().inRoom())
        net::send(*view_, rpc::SetOpponentPowerUpValue, ownPowerUpSliderValue);
}

}  // namespace tiltaro::online
