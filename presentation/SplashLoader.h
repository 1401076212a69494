// The splash screen's progress bar: it fills over SplashTime and then stays where it is. Hiding
// the splash is the menu controller's job.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro {
class Slider;
}

namespace tiltaro::presentation {

class SplashLoader : public Component {
public:
    float SplashTime = 1.0f;  // from the tuning value when the object wakes
    float time = 0.0f;
    float SliderPosition = 0.0f;  // 0..1
    Slider* Loader = nullptr;

    static SplashLoader* Instance(AppContext& app);

    void awake() override;
    void onDestroy() override;
    void update() override;
};

}  // namespace tiltaro::presentation
