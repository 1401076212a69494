// The collectible's battery fills up frame by frame, over and over, each time it is shown.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace tiltaro::match {

class BatteryAnimation : public Component {
public:
    static constexpr float kFrameSeconds = 0.3f;

    struct Def {
        std::vector<std::string> frames;  // sprite names, in the order they play
    };

    BatteryAnimation() = default;
    explicit BatteryAnimation(Def def) : def_(std::move(def)) {}

    void onEnable() override;

private:
    Task Play();
    Def def_;
};

}  // namespace tiltaro::match
