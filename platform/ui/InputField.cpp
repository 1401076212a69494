/*
 * Turns taps, typed text and keys into edits of one UTF-8 string. update() takes the input and
 * lateUpdate() writes the label, so an edit shows in the same frame. Edits made through the
 * methods report through changed(), and focus is registered with UiInput so that one field at a
 * time takes the typing.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/AppContext.h"
#include "platform/input/TextInputService.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Utf8.h"
#include "platform/ui/Widgets.h"

namespace tiltaro {

namespace {
// A negative limit also counts as none.
size_t limitOf(int characterLimit) {
    return characterLimit > 0 ? size_t(characterLimit) : SIZE_MAX;
}
}  // namespace

// The cut comes before the comparison: with a limit of 4 and "abcd" held, "abcdef" reports
// nothing.
void InputField::setText(std::string t) {
    if (utf8::length(t) > limitOf(characterLimit)) t = utf8::prefix(t, limitOf(characterLimit));
    if (t == text) return;
    text = std::move(t);
    changed();
}

void InputField::changed() {
    if (auto handler = onValueChanged) handler(text);
}

void InputField::focus() {
    if (focused_ || !interactable || !isActiveAndEnabled()) return;
    UiInput& ui = app().service<UiInput>();
    // The other field must end before this one registers, since its endEdit() stops the text entry
    // that is started below.
    if (InputField* other = ui.focusedField(); other && other != this) other->endEdit();
    focused_ = true;
    ui.setFocusedField(this);
    app().service<TextInputService>().setTextInputActive(true);
}

void InputField::endEdit() {
    if (!focused_) return;
    // Cleared before the handler runs, so an endEdit() called from there returns at once.
    focused_ = false;
    UiInput& ui = app().service<UiInput>();
    if (ui.focusedField() == this) {
        ui.setFocusedField(nullptr);
        app().service<TextInputService>().setTextInputActive(false);
    }
    if (auto handler = onEndEdit) handler(text);
}

void InputField::type(const std::string& typed) {
    if (typed.empty()) return;
    std::string clean = utf8::sanitize(typed);
    if (contentType == ContentType::Digits)
        std::erase_if(clean, [](char c) { return c < '0' || c > '9'; });
    // The min keeps the unsigned subtraction from wrapping when text is already too long: limit 6
    // with 8 characters gives 6 - 6 = 0.
    const size_t room =
        limitOf(characterLimit) - std::min(limitOf(characterLimit), utf8::length(text));
    const std::string kept = utf8::prefix(clean, room);
    if (kept.empty()) return;
    text += kept;
    changed();
}

void InputField::backspace() {
    if (text.empty()) return;
    utf8::popBack(text);
    changed();
}

std::string InputField::displayText() const {
    if (text.empty()) return focused_ ? std::string() : placeholder;
    if (contentType == ContentType::Password) {
        std::string masked;
        // One mark per character, not per byte.
        for (size_t i = 0, n = utf8::length(text); i < n; ++i) masked += maskCharacter;
        return masked;
    }
    return text;
}

void InputField::update() {
    AppContext& a = app();
    const Input& in = a.input();
    if (focused_) {
        if (in.pointerPressedThisFrame() && a.service<UiInput>().pressTarget(a) != &gameObject()) {
            endEdit();  // a tap anywhere else
        } else {
            type(in.textThisFrame());
            for (const KeyEvent& k : in.keysThisFrame()) {
                // Enter, Escape or a handler may have ended editing; the frame's remaining keys
                // are then dropped.
                if (!focused_) break;
                if (k.key == KeyEvent::Key::Backspace)
                    backspace();
                else if (k.key == KeyEvent::Key::Enter || k.key == KeyEvent::Key::Escape)
                    endEdit();
            }
        }
    }
    const UiRect* own = gameObject().getComponent<UiRect>();
    if (!own) return;
    if (tap_.step(*this, interactable, [own] { return own->rect(); }) == UiTap::Event::Tap) focus();
}

void InputField::lateUpdate() {
    if (!textComponent) return;
    std::string shown = displayText();
    // The caret shows for the first half of each second, and a space replaces it for the rest.
    if (focused_) shown += std::fmod(app().time().unscaledTime, 1.0) < 0.5 ? "|" : " ";
    textComponent->text = std::move(shown);
    textComponent->color = text.empty() && !focused_ ? placeholderColor : textColor;
}

// Disabling a focused field counts as ending the edit, so onEndEdit runs.
void InputField::onDisable() {
    tap_.reset();
    endEdit();
}

}  // namespace tiltaro
