// On each ice image over a keeper: the freeze sound every time the ice is shown.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro {
class AudioSource;
}

namespace tiltaro::match {

class FreezeSound : public Component {
public:
    struct Def {
        AudioSource* sound = nullptr;
    };
    FreezeSound() = default;
    explicit FreezeSound(Def def) : def_(def) {}

    void onEnable() override;

private:
    Def def_;
};

}  // namespace tiltaro::match
