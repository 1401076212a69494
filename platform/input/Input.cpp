#include "platform/input/Input.h"

namespace tiltaro {

void Input::beginFrame() {
    previousPosition_ = position_;
    pressed_ = false;
    released_ = false;
    text_.clear();
    keys_.clear();
    if (pendingRelease_) {
        held_ = false;
        pendingRelease_ = false;
    }
}

void Input::pointerDown(Vec2 screen) {
    position_ = screen;
    previousPosition_ = screen;
    pressed_ = true;
    held_ = true;
}

void Input::pointerMove(Vec2 screen) { position_ = screen; }

void Input::pointerUp(Vec2 screen) {
    position_ = screen;
    released_ = true;
    // A press and release inside one frame still shows the press for that frame.
    held_ = false;
}

}  // namespace tiltaro
