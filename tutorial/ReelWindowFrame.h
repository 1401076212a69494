// The frame of the tutorial's reel window: drawn only while one of its strips is shown, so between
// rolls the battery over the meter stays in view, as in the match.
#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace tiltaro {
class Image;
}

namespace tiltaro::tutorial {

class ReelWindowFrame : public Component {
public:
    struct Def {
        Image* frame = nullptr;
        std::vector<GameObject*> strips;
    };

    ReelWindowFrame() = default;
    explicit ReelWindowFrame(Def def) : def_(std::move(def)) {}

    void lateUpdate() override;

private:
    Def def_;
};

}  // namespace tiltaro::tutorial
