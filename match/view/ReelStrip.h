// The strips of the power-up reel: each moves only its local height, in its parent's local units.
// An endless strip falls and wraps from -297 to 168; a stopping strip stands still until its slide
// starts, then falls until it rests at -77.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace tiltaro::match {

class ReelStrip : public Component {
public:
    struct Def {
        float speed = 1000.0f;  // units per second; the slow strip 300
    };
    static constexpr float kWrapBelow = -297.0f;
    static constexpr float kWrapTo = 168.0f;

    ReelStrip() = default;
    explicit ReelStrip(Def def) : def_(def) {}

    float height() const { return y_; }

    void start() override;
    void update() override;

private:
    Def def_;
    Vec3 origin_{};
    float y_ = 0.0f;
};

class StoppingReelStrip : public Component {
public:
    static constexpr float kRestAt = -77.0f;
    static constexpr float kSpeed = 250.0f;

    float height() const { return y_; }

    void start() override;
    // Falls from where it stands until it rests.
    void slideDown();

private:
    Task Slide();
    Vec3 origin_{};
    float y_ = 0.0f;
};

}  // namespace tiltaro::match
