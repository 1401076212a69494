// The slot-machine window beside a power-up meter: when the meter's power-up is rolled, the reel
// spins fast, then slow, then stops on the rolled power-up's icon, which stays until the power-up
// is used. The end screen shows no reel.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace tiltaro {
class Image;
}

namespace tiltaro::match {

class PowerUpReel : public Component {
public:
    struct Def {
        bool opponentSide = false;
        GameObject* window = nullptr;  // shown while a rolled power-up waits
        Image* fastStrip = nullptr;    // carries an endless ReelStrip
        Image* slowStrip = nullptr;    // carries a slow endless ReelStrip
        Image* result = nullptr;       // the rolled power-up's icon
        float fastSeconds = 0.7f;
        float slowSeconds = 0.5f;
    };

    PowerUpReel() = default;
    explicit PowerUpReel(Def def) : def_(def) {}

    void lateUpdate() override;

    // Icon of a rolled power-up name ("DoubleShot", "BotPenalty", ...).
    static std::string iconFor(const std::string& powerUpName);
    // The quarter of the reel strip under the window for a strip at height y.
    static void showStripAt(Image& strip, float y);

private:
    Def def_;
    bool wasWaiting_ = false;
    float spun_ = 0.0f;
};

}  // namespace tiltaro::match
