// Reel strips of the power-up roll: each moves only its local y, in its parent's local units.
#pragma once

#include "platform/engine/AppContext.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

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

// Still until SlideDown starts; then falls at 250 units per second until it rests at -77. Each
// of the two stopping reels keeps its own Instance, hence the class parameter.
template <class Self>
class StoppingReel : public Component {
public:
    static Self* Instance(AppContext& app) { return app.instance<Self>(); }
    float x = 0, y = 0, z = 0;

    void awake() override { app().setInstance(static_cast<Self*>(this)); }
    void start() override {
        Vec3 p = transform().localPosition;
        x = p.x;
        y = p.y;
        z = p.z;
    }
    void onDestroy() override {
        if (app().template instance<Self>() == this) app().template setInstance<Self>(nullptr);
    }
    Task SlideDown();
};

class PowerUpRollerSlideDownStop : public StoppingReel<PowerUpRollerSlideDownStop> {};
class PowerUpRollerSlideDownStopDS : public StoppingReel<PowerUpRollerSlideDownStopDS> {};

}  // namespace tiltaro::botmatch
