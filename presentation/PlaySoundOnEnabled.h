// Plays its sound each time its object is shown (a panel's whoosh).
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro {
class AudioSource;
}

namespace tiltaro::presentation {

class PlaySoundOnEnabled : public Component {
public:
    AudioSource* Sound = nullptr;
    void onEnable() override;
};

}  // namespace tiltaro::presentation
