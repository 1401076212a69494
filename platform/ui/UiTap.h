// Follows one press on a widget to its release: a tap when the pointer comes up inside the
// widget, a cancel when it comes up outside, when the press turns into a scroll, or when the
// widget stops being interactable meanwhile.
#pragma once

#include <functional>

#include "platform/ui/UiRect.h"

namespace tiltaro {

class UiTap {
public:
    enum class Event { None, Down, Tap, Cancel };

    // Call once per frame from the widget's update. releaseArea is asked only at a release.
    Event step(Component& widget, bool interactable, const std::function<Rect()>& releaseArea);
    bool down() const { return down_; }
    void reset() { down_ = false; }

private:
    bool down_ = false;
};

}  // namespace tiltaro
