/*
 * Turns pointer state into press events for one widget, with down_ carrying the press from frame
 * to frame until a tap, a cancel or a reset.
 */
#include "platform/ui/UiTap.h"

#include "platform/engine/AppContext.h"
#include "platform/ui/UiInput.h"

namespace tiltaro {

UiTap::Event UiTap::step(Component& widget, bool interactable,
                         const std::function<Rect()>& releaseArea) {
    AppContext& app = widget.app();
    const Input& in = app.input();
    if (!down_ && !in.pointerPressedThisFrame()) return Event::None;  // the common frame
    UiInput& ui = app.service<UiInput>();
    GameObject* self = &widget.gameObject();
    Event event = Event::None;
    if (in.pointerPressedThisFrame() && interactable && ui.pressTarget(app) == self) {
        down_ = true;
        event = Event::Down;
    }
    // A press released within the same frame goes on to the release check and reports Tap or
    // Cancel instead of Down.
    if (!down_) return event;
    // Checked before the release, so a scroll that ends over the widget cancels.
    if (!interactable || ui.dragging(app) || ui.pressTarget(app) != self) {
        down_ = false;
        return Event::Cancel;
    }
    if (in.pointerReleasedThisFrame()) {
        down_ = false;
        return releaseArea().contains(UiInput::pointer(app)) ? Event::Tap : Event::Cancel;
    }
    return event;
}

}  // namespace tiltaro
