// Reel strips of the power-up roll: each moves only its local y, in its parent's local units.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace tiltaro::botmatch {

// Endless strip: falls at `speed` units per second and wraps from -297 to 168.
class PowerUpRollerSlideDown : public Component {
public:
    float x = 0, y = 0, z = 0;

    void start() override;
    void update() override;

protected:
    virtual float speed() const { return 1000.0f; }
};

class PowerUpRollerSlideDownSlow : public PowerUpRollerSlideDown {
protected:
    float speed() const override { return 300.0f; }
};

// Still until SlideDown starts; then falls at 250 units per second until it rests at -77.
class PowerUpRollerSlideDownStop : public Component {
public:
    static PowerUpRollerSlideDownStop* Instance(AppContext& app);
    float x = 0, y = 0, z = 0;

    void awake() override;
    void start() override;
    void onDestroy() override;
    Task SlideDown();
};

class PowerUpRollerSlideDownStopDS : public Component {
public:
    static PowerUpRollerSlideDownStopDS* Instance(AppContext& app);
    float x = 0, y = 0, z = 0;

    void awake() override;
    void start() override;
    void onDestroy() override;
    Task SlideDown();
};

}  // namespace tiltaro::botmatch
