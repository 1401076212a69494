// Breathes an image's opacity between two values while it is shown (a full meter's glow).
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro::app::kit {

class Pulse : public Component {
public:
    float low = 0.45f;
    float high = 1.0f;
    float period = 0.9f;  // seconds per breath

    void onEnable() override { elapsed_ = 0.0f; }
    void lateUpdate() override;

private:
    float elapsed_ = 0.0f;
};

}  // namespace tiltaro::app::kit
