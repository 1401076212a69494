#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiTap.h"
#include "platform/ui/Widgets.h"

namespace tiltaro {

Image* Button::tinted() const { return target ? target : gameObject().getComponent<Image>(); }

void Button::update() {
    UiRect* rect = gameObject().getComponent<UiRect>();
    if (!rect) return;
    // A release counts against the resting rectangle, so a tap near the edge is not lost to the
    // press shrink.
    auto restRect = [&] {
        const float shown = rect->scale;
        rect->scale = restScale_;
        Rect r = rect->rect();
        rect->scale = shown;
        return r;
    };
    switch (tap_.step(*this, interactable, restRect)) {
        case UiTap::Event::Down:
            pressed_ = true;
            restScale_ = rect->scale;
            rect->scale = restScale_ * pressedScale;
            if (Image* t = tinted()) t->tint = pressedColor;
            break;
        case UiTap::Event::Tap:
            release();
            click();  // may destroy or deactivate this object: nothing after it
            break;
        case UiTap::Event::Cancel: release(); break;
        case UiTap::Event::None: break;
    }
}

void Button::start() {
    if (Image* t = tinted()) t->tint = normalColor;
}

void Button::release() {
    if (!pressed_) return;
    pressed_ = false;
    if (UiRect* rect = gameObject().getComponent<UiRect>()) rect->scale = restScale_;
    if (Image* t = tinted()) t->tint = normalColor;
}

void Button::onDisable() {
    tap_.reset();
    release();
}

void Button::click() {
    if (!isActiveAndEnabled() || !interactable) return;
    if (clickSound) clickSound->play();
    // A copy: the handler may destroy this button (and the function it runs from).
    if (auto handler = onClick) handler();
}

}  // namespace tiltaro
