// The classroom ambience of the matches. It survives scene loads, and the copy brought by the
// newest scene load replaces the older one. Each time it is switched on it starts at a random
// point with a random pitch, so that no two matches sound alike; switched off it falls silent.
// Other scenes find it by the tag "ambientsounds".
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro {
class AudioSource;
}

namespace tiltaro::presentation {

class ClassAmbientSoundController : public Component {
public:
    AudioSource* AmbientSound = nullptr;
    float pitch = 1.0f;
    float time = 0.0f;  // start offset of the last play, s

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
};

}  // namespace tiltaro::presentation
