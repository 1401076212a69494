// The two power-up meters of an online match. Each phone keeps only its own meter and reports
// every change; the opponent's meter shows what the opponent last reported. While the own meter
// is full it arms a power-up for the next own shooting turn; the shot controller plays it.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace tiltaro {
class NetworkView;
class Slider;
}  // namespace tiltaro

namespace tiltaro::online {

class networkPowerUpController : public Component {
public:
    static networkPowerUpController* Instance(AppContext& app);
    static constexpr float kFull = 100.0f;

    float ownPowerUpSliderValue = 0.0f;
    float opponentPowerUpSliderValue = 0.0f;
    Slider* ownPowerUpSlider = nullptr;
    Slider* opponentPowerUpSlider = nullptr;
    // Shown while its meter is full (a glow in the side's colour).
    GameObject* myGlow = nullptr;
    GameObject* opponentGlow = nullptr;
    // The classroom's accent; the meters themselves are drawn in their side's colour.
    Color sliderColor{};

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void increaseMyPowerUpSlider(float howMuch);
    void fillMyPowerupSlider();
    void resetMyPowerUpSlider();
    void SetOpponentPowerUpValue(float value);
    // Both meters empty for a match that starts afresh, without a report (nobody to tell).
    void clearBoth();

private:
    void report();
    NetworkView* view_ = nullptr;
};

}  // namespace tiltaro::online
