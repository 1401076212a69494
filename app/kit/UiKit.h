// The UI kit every scene builds its screens with: the palette, text styles and definition
// structs for boxes, labels, plates (pictures: cards, panels, badges) and buttons. Sizes are
// pixels of the 900 x 1600 portrait reference, y down.
//
//     kit::label(app, {.box = {.name = "Title", .parent = &panel, .anchor = {0.5f, 0},
//                              .position = {0, 60}, .size = {600, 90}},
//                      .text = "Leave the match?", .style = kit::heading(64)});
#pragma once

#include <functional>
#include <string>

#include "match/view/Looks.h"
#include "platform/engine/Math.h"
#include "platform/render/DrawList.h"

namespace tiltaro {
class AppContext;
class AudioSource;
class Button;
class GameObject;
class Image;
class Text;
}  // namespace tiltaro

namespace tiltaro::app::kit {

// --- palette --------------------------------------------------------------------------------
inline constexpr Color kOwn = Color::rgb(0x2EC4B6);        // teal: the player's side
inline constexpr Color kOpponent = Color::rgb(0xFF6B6B);   // coral: the other side
inline constexpr Color kInk = Color::rgb(0x1B1B2F);        // text on light
inline constexpr Color kPaper = Color::rgb(0xFFF8E7);      // text on dark
inline constexpr Color kWarn = match::kShotClockOrange;    // shot clock, warnings
inline constexpr Color kGold = match::kClassroom2Accent;   // classroom 2 accent, big prompts
inline constexpr Color kSlate = match::kClassroom1Accent;  // classroom 1 accent, quiet labels
inline constexpr Color kSilver = Color::rgb(0x9AA1AD);     // things not reached yet

// --- text -----------------------------------------------------------------------------------
struct TextStyle {
    float size = 40.0f;
    bool display = true;  // the heavy rounded face; false: the clean sans for body text
    Color color = kPaper;
    TextAlign align = TextAlign::Center;
    bool outline = false;
};

// Numbers, prompts, titles: the display face.
inline TextStyle heading(float size, Color color = kInk) { return {size, true, color}; }
// Explanations and small labels: the body face.
inline TextStyle body(float size, Color color = kInk) { return {size, false, color}; }
// Big prompts over the desk: display face, outlined.
inline TextStyle prompt(float size, Color color) {
    return {size, true, color, TextAlign::Center, true};
}

// --- definitions ----------------------------------------------------------------------------
// A rectangle inside its parent (the whole reference screen for a root): its pivot sits
// `position` away from the anchor point.
struct BoxDef {
    std::string name;
    GameObject* parent = nullptr;
    Vec2 anchor{0.5f, 0.5f};
    Vec2 position{};
    Vec2 size{100.0f, 100.0f};
    Vec2 pivot{0.5f, 0.5f};
};

struct LabelDef {
    BoxDef box;
    std::string text;
    TextStyle style;
    // Shrinks the text down to minSize, then cuts it with an ellipsis, so it stays on one line
    // inside the box (names, anything the player or the backend chose).
    bool fit = false;
    float minSize = 0.0f;  // 0: 60 % of the style's size
};

struct PlateDef {
    BoxDef box;
    std::string sprite;  // empty: a plain tinted rectangle
    Color color = Color::white();
    float slice = 0.0f;  // 9-slice border in source pixels
    // Whether a press on it is kept from what lies under it (panels do; pictures over the desk
    // must not keep a press from the coin).
    bool catchesTaps = true;
};

struct ButtonDef {
    BoxDef box;
    std::string sprite = "ui/button";
    float slice = 24.0f;
    std::string caption;
    TextStyle captionStyle{0.0f, true, kPaper};  // size 0: 40 % of the button's height
    AudioSource* click = nullptr;
    std::function<void()> onClick;
};

// --- builders -------------------------------------------------------------------------------
GameObject& box(AppContext& app, const BoxDef& def);
// A box filling its parent, inset by `inset` pixels on each side.
GameObject& stretch(AppContext& app, std::string name, GameObject* parent, float inset = 0.0f);
Text& label(AppContext& app, const LabelDef& def);
Image& plate(AppContext& app, const PlateDef& def);
// Adds a picture to an object that already has its box.
Image& addPicture(GameObject& object, std::string sprite, Color color = Color::white(),
                  float slice = 0.0f);
Text& addText(GameObject& object, std::string text, const TextStyle& style);
Button& button(AppContext& app, const ButtonDef& def);
// A full-screen dimmer that catches every press: the backdrop of a dialog or an end screen.
GameObject& dimmer(AppContext& app, std::string name, GameObject* parent, float alpha = 0.55f);

}  // namespace tiltaro::app::kit
