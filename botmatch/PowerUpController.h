// The two power-up meters of the bot match: credits, the full-meter roll of the power-up each
// side applies at the start of its next turn, and the bars that show them.
#pragma once

#include "core/MatchState.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace tiltaro {
class Slider;
class Image;
}  // namespace tiltaro

namespace tiltaro::botmatch {

class PowerUpController : public Component {
public:
    static PowerUpController* Instance(AppContext& app);

    float ownPowerUpSliderValue = 0.0f;
    float opponentPowerUpSliderValue = 0.0f;
    Slider* ownPowerUpSlider = nullptr;
    Slider* opponentPowerUpSlider = nullptr;
    Image* myFill = nullptr;
    Image* opponentFill = nullptr;
    // Shown while the meter is full (a glow in the side's colour).
    GameObject* myGlow = nullptr;
    GameObject* opponentGlow = nullptr;
    // The classroom's accent; the meters themselves are drawn in their side's colour.
    Color sliderColor{};

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Add points unless the meter is already full.
    void increaseMyPowerUpSlider(float howMuch);
    void increaseOpponentPowerUpSlider(float howMuch);
    // Exactly full unless already full.
    void fillMyPowerupSlider();
    void fillOpponentPowerupSlider();
    void resetMyPowerUpSlider();
    void resetOpponentPowerUpSlider();

    static constexpr float kFull = 100.0f;

private:
    // A full meter rolls its power-up once; a meter below full has none waiting.
    void rollWhenFull(core::IMatchState& state, core::Side side, float value, const char* prefix);
};

}  // namespace tiltaro::botmatch
