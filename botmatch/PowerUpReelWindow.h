// The slot-machine window beside a power-up meter: when the meter's power-up is rolled, the reel
// spins fast, then slow, then stops on the rolled power-up's icon, which stays until the
// power-up is applied. The reels themselves are the roller components on the two strips.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace tiltaro {
class Image;
}

namespace tiltaro::botmatch {

class PowerUpReelWindow : public Component {
public:
    bool botSide = false;
    GameObject* window = nullptr;  // shown while a rolled power-up waits
    Image* fastStrip = nullptr;    // carries PowerUpRollerSlideDown
    Image* slowStrip = nullptr;    // carries PowerUpRollerSlideDownSlow
    Image* result = nullptr;       // the rolled power-up's icon
    float fastSeconds = 0.7f;
    float slowSeconds = 0.5f;

    void lateUpdate() override;

    // Icon of a rolled power-up name ("DoubleShot", "BotPenalty", ...).
    static std::string iconFor(const std::string& powerUpName);
    // The quarter of the reel strip under the window for a roller at height y.
    static void showStripAt(Image& strip, float y);

private:
    bool wasWaiting_ = false;
    float spun_ = 0.0f;
};

}  // namespace tiltaro::botmatch
