/*
 * Keeps a power-up meter for each side and turns a full one into a named power-up. Credits only
 * change the two values; update then copies them to the bars and glows and reports both sides to
 * the match state, which holds the rolled name. Without a match state the bars still move, but
 * nothing is rolled.
 */
#include "botmatch/PowerUpController.h"

#include <cmath>

#include "core/MatchState.h"
#include "core/Rules.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::botmatch {

namespace {

// c = ceiling of a float in [0.1, 3]: 1 -> double shot, 2 -> penalty, else freeze.
std::string rollPowerUp(Random& random, const char* prefix) {
    // The lower bound of 0.1 keeps the ceiling from being 0, which would count as a freeze. For
    // example, 0.7 gives 1, 1.2 gives 2 and 2.5 gives 3.
    float c = std::ceil(random.rangeFloat(0.1f, 3.0f));
    std::string name = c == 1.0f ? "DoubleShot" : c == 2.0f ? "Penalty" : "FreezeKeeper";
    return prefix + name;
}

// The fills are drawn in their side's colour; a full meter lights its glow.
void showMeter(Slider* slider, GameObject* glow, float value) {
    if (slider) slider->setValue(value);
    if (glow) glow->setActive(value >= PowerUpController::kFull);
}

}  // namespace

PowerUpController* PowerUpController::Instance(AppContext& app) {
    return app.instance<PowerUpController>();
}

void PowerUpController::awake() { app().setInstance(this); }

void PowerUpController::onDestroy() {
    // Clears the registration only if it is still this object, so a late teardown cannot remove a
    // successor.
    if (app().instance<PowerUpController>() == this) app().setInstance<PowerUpController>(nullptr);
}

void PowerUpController::start() {
    // Points credited before start runs are lost here.
    ownPowerUpSliderValue = 0.0f;
    opponentPowerUpSliderValue = 0.0f;
    sliderColor = core::ToColor(app().prefs().getInt("classroom") == 1 ? "#5E5E9A" : "#FDBB30");
}

void PowerUpController::update() {
    showMeter(ownPowerUpSlider, myGlow, ownPowerUpSliderValue);
    showMeter(opponentPowerUpSlider, opponentGlow, opponentPowerUpSliderValue);

    auto* state = app().registry().find<core::IMatchState>();
    if (!state) return;
    rollWhenFull(*state, core::Side::Own, ownPowerUpSliderValue, "");
    rollWhenFull(*state, core::Side::Opponent, opponentPowerUpSliderValue, "Bot");
}

void PowerUpController::rollWhenFull(core::IMatchState& state, core::Side side, float value,
                                     const char* prefix) {
    // Resetting the meter is what reports the power-up as spent, on the next update. If the
    // waiting state were cleared while the meter stayed full, a new one would be rolled.
    if (value < kFull) {
        state.powerUpSpent(side);
        return;
    }
    if (!state.powerUpWaiting(side)) state.powerUpRolled(side, rollPowerUp(random(), prefix));
}

void PowerUpController::increaseMyPowerUpSlider(float howMuch) {
    // The check comes before the addition, so a credit can pass the limit: 95 plus 10 gives 105,
    // and further credits are ignored.
    if (ownPowerUpSliderValue < kFull) ownPowerUpSliderValue += howMuch;
}

void PowerUpController::increaseOpponentPowerUpSlider(float howMuch) {
    if (opponentPowerUpSliderValue < kFull) opponentPowerUpSliderValue += howMuch;
}

void PowerUpController::fillMyPowerupSlider() {
    if (ownPowerUpSliderValue < kFull) ownPowerUpSliderValue = kFull;
}

void PowerUpController::fillOpponentPowerupSlider() {
    if (opponentPowerUpSliderValue < kFull) opponentPowerUpSliderValue = kFull;
}

void PowerUpController::resetMyPowerUpSlider() { ownPowerUpSliderValue = 0.0f; }
void PowerUpController::resetOpponentPowerUpSlider() { opponentPowerUpSliderValue = 0.0f; }

}  // namespace tiltaro::botmatch
