// The energy on the tutorial's desk fills up bar by bar, over and over, while it is shown.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace tiltaro::tutorial {

class EnergyAnimation : public Component {
public:
    static constexpr float kFrameSeconds = 0.3f;  // as the match's battery

    std::vector<std::string> frames;  // sprite names, in the order they play

    void onEnable() override;

private:
    Task Play();
};

}  // namespace tiltaro::tutorial
