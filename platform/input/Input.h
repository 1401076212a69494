// Pointer state of one frame: a mouse or a single touch alike. The host (window or headless
// script) feeds events between frames; game code reads the state during the frame.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace tiltaro {

struct KeyEvent {
    enum class Key { Backspace, Enter, Escape, Tab, Left, Right, Other };
    Key key = Key::Other;
};

class Input {
public:
    // Host side: called before the frame.
    void beginFrame();
    void pointerDown(Vec2 screen);
    void pointerMove(Vec2 screen);
    void pointerUp(Vec2 screen);
    void textInput(const std::string& utf8) { text_ += utf8; }
    void keyPressed(KeyEvent::Key key) { keys_.push_back({key}); }

    // Game side.
    bool pointerPressedThisFrame() const { return pressed_; }
    bool pointerHeld() const { return held_; }
    bool pointerReleasedThisFrame() const { return released_; }
    // Screen position in window pixels, origin at the top left.
    Vec2 pointerPosition() const { return position_; }
    // Movement since the previous frame, pixels, y growing downward.
    Vec2 pointerDelta() const { return position_ - previousPosition_; }
    const std::string& textThisFrame() const { return text_; }
    const std::vector<KeyEvent>& keysThisFrame() const { return keys_; }

private:
    bool pressed_ = false;
    bool held_ = false;
    bool released_ = false;
    bool pendingRelease_ = false;
    Vec2 position_{};
    Vec2 previousPosition_{};
    std::string text_;
    std::vector<KeyEvent> keys_;
};

}  // namespace tiltaro
