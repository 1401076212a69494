// The drag that flicks the coin, one for every mode: a press on the coin (not on a panel drawn
// over it) starts the drag, the aim arrow shows the flick a release there would make, and the
// release makes it: the drag from press to release times the force per unit of drag. What a flick
// does (push the coin, or send it to both phones) is the mode's.
#pragma once

#include <optional>

#include "platform/engine/Math.h"

namespace tiltaro {
class AppContext;
class GameObject;
}  // namespace tiltaro

namespace tiltaro::core {
class ShotMechanics;
}

namespace tiltaro::match {

class FlickInput {
public:
    // What the finger did this frame.
    struct Step {
        GameObject* pressed = nullptr;  // the coin a drag started on
        std::optional<Vec2> flick;      // the force of the flick the release made
    };

    explicit FlickInput(float forcePerUnit = 85.0f) : forcePerUnit_(forcePerUnit) {}

    // One frame, through the mode's flick mechanics (camera, aim arrow). A drag starts only while
    // `mayStart`; it aims and flicks only while `mayAim`. The arrow is drawn from `coin`.
    Step step(AppContext& app, const core::ShotMechanics& mechanics, const GameObject& coin,
              bool mayStart, bool mayAim);

    bool dragging() const { return dragging_; }
    // The drag ends without a flick (a change of turn).
    void drop() { dragging_ = false; }
    // The finger in world units, as of this frame.
    Vec2 finger() const { return finger_; }
    Vec2 force(Vec2 releasedAt) const;

    // The object tagged "coin" within reach of a press at `at` this frame, or null: no press, the
    // press belongs to the UI, or no coin lies there.
    static GameObject* pressedCoin(AppContext& app, Vec2 at);

private:
    float forcePerUnit_;
    bool dragging_ = false;
    Vec2 pressedAt_{};
    Vec2 finger_{};
};

}  // namespace tiltaro::match
