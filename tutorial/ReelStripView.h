// Shows a power-up reel strip through the window it sits in. The rollers move only a height, in
// the units of the match's reels; this picks the part of the strip image under the window for
// that height. An endless strip wraps as the match's reel does; a stopping strip comes to rest on
// its slot when its roller has fallen to the stopping reels' resting height.
#pragma once

#include <functional>

#include "platform/engine/Component.h"

namespace tiltaro {
class Image;
}

namespace tiltaro::tutorial {

// Slots of the reel strip image, top to bottom.
enum class ReelSlot { DoubleShot = 0, Freeze = 1, Penalty = 2 };

class ReelStripView : public Component {
public:
    static constexpr float kRestHeight = -77.0f;  // where a stopping reel comes to rest

    struct Def {
        Image* strip = nullptr;
        std::function<float()> height;  // the roller's height this frame
        bool stops = false;             // a stopping strip, resting on `slot`
        ReelSlot slot = ReelSlot::DoubleShot;
    };

    ReelStripView() = default;
    explicit ReelStripView(Def def) : def_(std::move(def)) {}

    void lateUpdate() override;

private:
    Def def_;
};

}  // namespace tiltaro::tutorial
