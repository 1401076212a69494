// A countdown screen in place of a video ad: while it is shown it counts 20 seconds down on its
// text and then hands control back to the match of the scene, as the ads manager does after an
// interstitial. No scene shows it at present; a scene that wants a fixed-length ad break can.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro {
class Text;
}

namespace tiltaro::presentation {

class VideoAdController : public Component {
public:
    static constexpr float kSeconds = 20.0f;

    float countdown = kSeconds;
    Text* CountDown = nullptr;

    static VideoAdController* Instance(AppContext& app);

    // The first time the screen is shown: the instance is set and the countdown starts full.
    void onEnable() override;
    void update() override;
    void onDestroy() override;

private:
    bool activated_ = false;
};

}  // namespace tiltaro::presentation
