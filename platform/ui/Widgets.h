// Screen-space widgets: texts, images, sliders, buttons. Each draws inside its object's UiRect.
// Scroll lists, pickers and text fields have headers of their own; UiInput routes taps to them.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/render/Renderable.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiTap.h"

namespace tiltaro {

class AudioSource;

class Text : public Renderable {
public:
    std::string text;
    std::string font = "body";  // "body" or "display"
    float fontSize = 40.0f;     // reference pixels
    Color color = Color::rgb(0xFFF8E7);
    TextAlign align = TextAlign::Center;
    bool outline = false;
    Color outlineColor = Color::rgb(0x1B1B2F);
    bool raycastTarget = false;  // labels let taps through to what lies under them

    void setText(std::string t) { text = std::move(t); }
    void collectDraw(DrawList& list) override;
};

class Image : public Renderable {
public:
    std::string sprite;  // resource name; empty draws a plain tinted rectangle
    Color color = Color::white();
    float sliceBorder = 0.0f;     // 9-slice border in source pixels
    float fillAmount = 1.0f;      // 0..1, for fill images
    bool fillVertical = false;    // fill from the bottom up instead of from the left
    Color tint = Color::white();  // multiplies color; a Button sets it while pressed
    bool raycastTarget = true;    // catches taps, so that what lies under it gets none
    Vec2 uvMin{0.0f, 0.0f};       // the part of the image shown (fractions, top left origin)
    Vec2 uvMax{1.0f, 1.0f};

    void setSprite(std::string name) { sprite = std::move(name); }
    void collectDraw(DrawList& list) override;
};

// A bar with a value between minValue and maxValue; the fill image (a child) shows the fraction.
class Slider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    Image* fill = nullptr;
    bool vertical = false;  // fills from the bottom up (power-up meters)
    // Resizes the fill's UiRect through its anchors instead of cropping it with fillAmount.
    bool stretchFill = false;

    float value() const { return value_; }
    void setValue(float v);
    // Fraction shown, limited to [0, 1].
    float normalized() const;

    void start() override { apply(); }

private:
    void apply();
    float value_ = 0.0f;
};

// A tappable area: presses down visibly, clicks (when given a sound) and calls onClick on release
// inside its rectangle.
class Button : public Component {
public:
    std::function<void()> onClick;
    bool interactable = true;
    AudioSource* clickSound = nullptr;
    Image* target = nullptr;  // tinted darker while pressed; the object's own Image if unset
    Color normalColor = Color::white();
    Color pressedColor = Color::rgb(0xC8C8C8);
    float pressedScale = 0.95f;  // the button shrinks a little while held

    void start() override;
    void update() override;
    void onDisable() override;
    // Taps the button as a player would (tests and scripted runs); nothing while it is inactive
    // or not interactable.
    void click();
    bool pressed() const { return pressed_; }

private:
    Image* tinted() const;
    void release();

    UiTap tap_;
    bool pressed_ = false;
    float restScale_ = 1.0f;
};

// The text of `object`'s label, when it has one.
inline void setTextOn(GameObject* object, const std::string& text) {
    if (!object) return;
    if (auto* t = object->getComponent<Text>()) t->setText(text);
}

// The text of a label that may be missing.
inline void setTextOn(Text* label, const std::string& text) {
    if (label) label->setText(text);
}

}  // namespace tiltaro
