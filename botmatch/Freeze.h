// On each ice image: plays the freeze sound every time the image is shown.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro {
class AudioSource;
}

namespace tiltaro::botmatch {

class Freeze : public Component {
public:
    AudioSource* freeze = nullptr;

    void onEnable() override;
};

}  // namespace tiltaro::botmatch
