// A one-line text field: a tap gives it focus and asks the platform for text entry (on-screen
// keyboard, IME); typed text, Backspace and Enter arrive through Input. Shows its text (masked for
// passwords) or the placeholder in textComponent, with a blinking caret while focused.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiTap.h"

namespace tiltaro {

class Text;

class InputField : public Component {
public:
    // Digits takes only 0 to 9 from what is typed (codes).
    enum class ContentType { Standard, Password, Digits };

    std::string text;  // UTF-8, as typed
    std::string placeholder;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // characters (not bytes); 0 for none
    bool interactable = true;
    Text* textComponent = nullptr;
    Color textColor = Color::rgb(0x1B1B2F);
    Color placeholderColor = Color::rgb(0x1B1B2F, 0.5f);
    std::string maskCharacter = "\u2022";
    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onEndEdit;

    // Replaces the text (cut to the limit) and reports a change through onValueChanged.
    void setText(std::string t);
    bool isFocused() const { return focused_; }
    void focus();
    // Ends editing: drops focus, stops text entry and reports onEndEdit.
    void endEdit();
    // What textComponent shows now (masked text, or the placeholder), without the caret.
    std::string displayText() const;

    void update() override;
    void lateUpdate() override;
    void onDisable() override;

private:
    void type(const std::string& utf8);
    void backspace();
    void changed();

    UiTap tap_;
    bool focused_ = false;
};

}  // namespace tiltaro
