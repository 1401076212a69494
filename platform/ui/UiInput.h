// Routes the pointer to the UI of one app context. At each press the topmost tappable object under
// the pointer (by hierarchy order) is found once; the widget that handles it is the nearest one at
// or above that object, so a button under a panel drawn over it gets nothing. A press inside a
// scroll list that moves further than dragThreshold becomes a scroll and taps nothing.
// Reached as app.service<UiInput>().
#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/Math.h"

namespace tiltaro {

class AppContext;
class GameObject;
class ScrollList;
class InputField;

class UiInput {
public:
    float dragThreshold = 24.0f;  // reference pixels

    // Pointer in reference pixels, and its movement since the last frame.
    static Vec2 pointer(AppContext& app);
    static Vec2 pointerDelta(AppContext& app);
    // Window pixel of a reference point: where a scripted tap on a widget goes.
    static Vec2 toWindow(AppContext& app, Vec2 reference);

    // Topmost tappable object under this frame's press, or null (press missed the UI, or no press).
    GameObject* pressHit(AppContext& app);
    // Nearest widget object (button, picker, text field) at or above the hit of the current press.
    GameObject* pressTarget(AppContext& app);
    // Scroll list that the current press may drag.
    ScrollList* dragTarget(AppContext& app);
    // True once the current press has moved far enough to scroll its list; taps are off then.
    bool dragging(AppContext& app);
    // Reference position where the current press began.
    Vec2 pressStart(AppContext& app);
    // True when this frame's press landed on the UI; world input should ignore it then.
    bool pressOnUi(AppContext& app) { return pressHit(app) != nullptr; }

    // The text field that has focus; at most one per context.
    InputField* focusedField() const;
    void setFocusedField(InputField* field);

private:
    void sync(AppContext& app);
    void resolvePress(AppContext& app);

    uint64_t frame_ = UINT64_MAX;
    bool active_ = false;  // a press is being tracked
    bool dragging_ = false;
    Vec2 start_{};
    GameObject* hit_ = nullptr;
    GameObject* target_ = nullptr;
    ScrollList* drag_ = nullptr;
    std::weak_ptr<void> hitLife_, targetLife_, dragLife_;
    bool hitThisFrame_ = false;
    InputField* focused_ = nullptr;
    std::weak_ptr<void> focusedLife_;
};

}  // namespace tiltaro
