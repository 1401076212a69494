// The animated loading line: "Loading.", "Loading..", "Loading...", one step every 0.2 s, starting
// with one dot 0.2 s after it is shown.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro {
class Text;
}

namespace tiltaro::presentation {

class LoadingTextAnimator : public Component {
public:
    static constexpr float kStepSeconds = 0.2f;

    Text* LoadingText = nullptr;
    float time = 0.0f;
    int dots = 0;  // 0..2: the next text shows dots + 1

    void onEnable() override;
    void update() override;
};

}  // namespace tiltaro::presentation
