/*
 * Builds the pieces the menu's screens are put together from: backgrounds, titled panels, input
 * fields, buttons and dialogs. The helpers set sizes, sprites and text styles and return what they
 * made, so that a caller can go on wiring or resizing it. Screens and dialogs are created inactive
 * and have to be switched on elsewhere. Whatever can be closed by going back is also registered
 * with the controller: a screen's back button, an open country list and a dialog. Handlers keep
 * references to the parts and the controller, so these must live as long as the handlers can run.
 */
#include "app/scenes/MenuParts.h"

#include "backend/MenuController.h"
#include "core/ResourceNames.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::app::menu {

using namespace kit;

// Returns the root that the caller fills. The desk and the shade go in first, so the caller's
// parts come after them, and their names are built from the screen's name.
GameObject& screen(MenuScene& m, const std::string& name) {
    GameObject& s = stretch(m.app, name, &m.canvas);
    // Every screen brings the desk, so whatever lies under the screens never shows through.
    plate(m.app, {.box = {.name = name + "Desk", .parent = &s, .size = {900, 1600}},
                  .sprite = "desks/desk2"});
    // The shade darkens the desk by 18 percent so the parts stand out. It covers the whole screen,
    // so it must not be a target for taps.
    addPicture(stretch(m.app, name + "Shade", &s), "ui/white", kInk.withAlpha(0.18f))
        .raycastTarget = false;
    // The screens all fill the same canvas, so each starts hidden and the one wanted is activated
    // later.
    s.setActive(false);
    return s;
}

// Takes the top edge and returns the object that the contents are parented to. A top of 290 and a
// height of 500 put the middle at 540. Contents anchored to the top count y from the panel's own
// top edge, not the screen's.
GameObject& panel(MenuScene& m, GameObject& parent, const std::string& name, float top,
                  float height, const std::string& title) {
    Image& p = plate(m.app, {.box = {.name = name,
                                     .parent = &parent,
                                     .anchor = {0.5f, 0.0f},
                                     .position = {0, top + height / 2},
                                     .size = {kWide, height}},
                             .sprite = "ui/panel",
                             .slice = 48.0f});
    // The title covers y 35 to 115, so contents should start below that.
    label(m.app, {.box = {.name = name + "Title",
                          .parent = &p.gameObject(),
                          .anchor = {0.5f, 0.0f},
                          .position = {0, 75},
                          .size = {kWide - 160, 80}},
                  .text = title,
                  .style = heading(56),
                  .fit = true});
    return p.gameObject();
}

namespace {

// Also the width that field() keeps free of text, so button and text cannot drift apart.
constexpr float kShowWidth = 150.0f;

// SHOW / HIDE at the right end of a password field.
void showPasswordToggle(MenuScene& m, GameObject& fieldObject, InputField& f) {
    const FieldDef d;
    // Half the width plus 8 puts the button 8 inside the field's right edge, and being 16 lower
    // than the field leaves 8 above and below.
    Button& toggle = button(m.app, {.box = {.name = fieldObject.name() + "Show",
                                            .parent = &fieldObject,
                                            .anchor = {1.0f, 0.5f},
                                            .position = {-kShowWidth / 2 - 8, 0},
                                            .size = {kShowWidth, kFieldHeight - 16}},
                                    .sprite = "ui/white",
                                    .caption = "SHOW",
                                    .captionStyle = heading(32, kSlate)});
    // The picture is made fully clear so only the caption is seen, while the button keeps its
    // area.
    toggle.gameObject().getComponent<Image>()->color = Color::white().withAlpha(0.0f);
    Text* caption = toggle.gameObject().getComponentInChildren<Text>();
    // The field's content type is the only state, so the caption cannot count differently from it.
    // hidden is the state before the tap: the first tap on a password turns the type to Standard
    // and the caption to HIDE. The handler is set after the button is built because it needs the
    // caption.
    toggle.onClick = [&f, caption] {
        const bool hidden = f.contentType == InputField::ContentType::Password;
        f.contentType =
            hidden ? InputField::ContentType::Standard : InputField::ContentType::Password;
        if (caption) caption->setText(hidden ? "HIDE" : "SHOW");
    };
}

}  // namespace

// The plate, the label for the typed text and the InputField are one unit: the component sits on
// the plate and writes into the label, which is its child. The box comes from the caller as it is,
// so its position is the middle, not the top edge.
InputField& field(MenuScene& m, const FieldDef& def) {
    Image& back = plate(m.app, {.box = def.box, .sprite = "ui/card", .slice = 24.0f});
    GameObject& o = back.gameObject();
    // Room for the SHOW button, taken off the label's width and balanced by moving it left by
    // half. A 600 wide password field gets a 394 wide label from -272 to 122, and the button
    // starts at 142; without a password the label runs from -272 to 272.
    const float room = def.password ? kShowWidth : 0.0f;
    Text& shown = label(m.app, {.box = {.name = def.box.name + "Text",
                                        .parent = &o,
                                        .position = {-room / 2, 0},
                                        .size = {def.box.size.x - 56 - room, def.box.size.y - 20}},
                                .style = {42, false, kInk, TextAlign::Left}});
    InputField& f = o.addComponent<InputField>();
    f.textComponent = &shown;
    f.placeholder = def.placeholder;
    // A field marked both as password and as digits becomes a password field.
    f.contentType = def.password ? InputField::ContentType::Password
                    : def.digits ? InputField::ContentType::Digits
                                 : InputField::ContentType::Standard;
    f.characterLimit = def.characterLimit;
    f.textColor = kInk;
    f.placeholderColor = kSlate.withAlpha(0.8f);
    if (def.password) showPasswordToggle(m, o, f);
    return f;
}

// Returns the list and the flag together, so the caller can keep the flag in step with the chosen
// country. The point passed in is the middle of the field, counted from the parent's top edge.
CountryField countryField(MenuScene& m, GameObject& parent, const std::string& name, Vec2 at,
                          float width, const std::string& flagName) {
    Image& back = plate(m.app, {.box = {.name = name,
                                        .parent = &parent,
                                        .anchor = {0.5f, 0.0f},
                                        .position = at,
                                        .size = {width, kFieldHeight}},
                                .sprite = "ui/card",
                                .slice = 24.0f});
    GameObject& o = back.gameObject();
    // An empty flagName falls back to the field's name with Flag added. The flag takes no taps of
    // its own, so it does not block the field beneath it.
    Image& flag = plate(m.app, {.box = {.name = flagName.empty() ? name + "Flag" : flagName,
                                        .parent = &o,
                                        .anchor = {0.0f, 0.5f},
                                        .position = {20 + 40, 0},
                                        .size = {80, 80}},
                                .sprite = "flagsrounded/hqx",
                                .catchesTaps = false});
    // The text starts at 115, past the flag, and stops 160 before the right end, where the hint
    // stands. In an 800 wide field it covers 115 to 640 and the hint 655 to 785.
    Text& caption = label(m.app, {.box = {.name = name + "Text",
                                          .parent = &o,
                                          .anchor = {0.0f, 0.5f},
                                          .position = {115 + (width - 115 - 160) / 2, 4},
                                          .size = {width - 115 - 160, 90}},
                                  .style = {38, false, kInk, TextAlign::Left},
                                  .fit = true});
    label(m.app, {.box = {.name = name + "Hint",
                          .parent = &o,
                          .anchor = {1.0f, 0.5f},
                          .position = {-80, 4},
                          .size = {130, 40}},
                  .text = "CHANGE",
                  .style = heading(26, kSlate)});
    Dropdown& picker = o.addComponent<Dropdown>();
    picker.captionText = &caption;
    picker.clickSound = &m.click;
    picker.panelSprite = "ui/card";
    picker.panelSliceBorder = 24.0f;
    picker.fontSize = 34.0f;
    picker.visibleRows = 9;
    picker.searchable = true;
    picker.searchPlaceholder = "Search a country";
    // The icon is looked up from the option's text, so the options must be values that
    // flagResource can turn into a flag.
    picker.optionIcon = [](const std::string& country) { return core::flagResource(country); };
    // An open list counts as an overlay: the controller can ask whether it is open and hide it.
    // Both lambdas refer to the picker itself, not to a copy.
    m.controller.addOverlay(
        "country_picker", [&picker] { return picker.isOpen(); }, [&picker] { picker.hide(); });
    return {&picker, &flag};
}

// y is the top edge, so buttons can be stacked by adding heights and gaps; half the height turns
// it into the middle.
Button& primaryButton(MenuScene& m, GameObject& parent, const std::string& name, float y,
                      const std::string& caption, std::function<void()> onClick) {
    return button(m.app, {.box = {.name = name,
                                  .parent = &parent,
                                  .anchor = {0.5f, 0.0f},
                                  .position = {0, y + kPrimaryHeight / 2},
                                  .size = {kWide - 80, kPrimaryHeight}},
                          .sprite = "ui/button_primary",
                          .slice = 30.0f,
                          .caption = caption,
                          .captionStyle = prompt(76, kPaper),
                          .onClick = std::move(onClick)});
}

// Takes the top edge like primaryButton. The width can be left out, as playButtons does.
Button& wideButton(MenuScene& m, GameObject& parent, const std::string& name, float y,
                   const std::string& caption, std::function<void()> onClick, float width) {
    return button(m.app, {.box = {.name = name,
                                  .parent = &parent,
                                  .anchor = {0.5f, 0.0f},
                                  .position = {0, y + kButtonHeight / 2},
                                  .size = {width, kButtonHeight}},
                          .caption = caption,
                          .captionStyle = heading(46),
                          .onClick = std::move(onClick)});
}

// Put together by hand from a box, a clear picture, a text and a Button, so no button sprite is
// drawn. y is the top edge again, 48 being half the height of 96.
Button& linkButton(MenuScene& m, GameObject& parent, const std::string& name, float y,
                   const std::string& caption, std::function<void()> onClick) {
    GameObject& o = box(m.app, {.name = name,
                                .parent = &parent,
                                .anchor = {0.5f, 0.0f},
                                .position = {0, y + 48},
                                .size = {kWide - 120, 96}});
    // A clear picture gives the link its tappable area.
    addPicture(o, "ui/white", Color::white().withAlpha(0.0f));
    addText(o, caption, body(38, kSlate));
    Button& b = o.addComponent<Button>();
    b.onClick = std::move(onClick);
    b.pressedColor = Color::white();
    return b;
}

Button& backButton(MenuScene& m, GameObject& parent, const std::string& name,
                   std::function<void()> onClick) {
    // The handler is needed twice, so it is copied here first and moved into the button
    // afterwards. In the other order the back action would receive an emptied function.
    m.controller.setBackAction(&parent, onClick);
    return button(m.app, {.box = {.name = name,
                                  .parent = &parent,
                                  .anchor = {0.0f, 0.0f},
                                  .position = {kSide + 100, kBannerHeight + 20 + kIconSize / 2},
                                  .size = {200, kIconSize}},
                          .caption = "BACK",
                          .captionStyle = heading(40, kInk),
                          .onClick = std::move(onClick)});
}

// Builds the dialog hidden and returns its dimmer, which shows or hides the whole, and its text,
// which can be changed before showing. The definition is const, so the handlers are copied from it
// and it need not outlive the call.
Dialog dialog(MenuScene& m, const DialogDef& def) {
    GameObject& shade = dimmer(m.app, def.name, &m.canvas);
    UiRect::on(shade).order = 100;
    Image& p = plate(
        m.app, {.box = {.name = def.name + "Box", .parent = &shade, .size = {kWide, def.height}},
                .sprite = "ui/panel",
                .slice = 48.0f});
    GameObject* box = &p.gameObject();
    label(m.app, {.box = {.name = def.name + "Title",
                          .parent = box,
                          .anchor = {0.5f, 0.0f},
                          .position = {0, 90},
                          .size = {kWide - 100, 100}},
                  .text = def.title,
                  .style = heading(64),
                  .fit = true});
    // Of the height, 150 is kept for the title and 250 for the buttons. A height of 800 leaves the
    // text 400, from 150 to 550; the height must be above 400 for any text area to remain.
    Text& text = label(m.app, {.box = {.name = def.name + "Text",
                                       .parent = box,
                                       .anchor = {0.5f, 0.0f},
                                       .position = {0, 150 + (def.height - 400) / 2},
                                       .size = {kWide - 120, def.height - 400}},
                               .text = def.text,
                               .style = body(40, kInk)});
    // An empty caption for the second button means a dialog with one button. With two, each is 340
    // wide and centred 185 off the middle, which leaves 30 between them; a single one is 420 wide
    // and centred.
    const bool two = !def.no.empty();
    const float width = two ? 340.0f : 420.0f;
    button(m.app, {.box = {.name = def.name + "Yes",
                           .parent = box,
                           .anchor = {0.5f, 1.0f},
                           .position = {two ? -185.0f : 0.0f, -110},
                           .size = {width, kButtonHeight}},
                   .sprite = "ui/button_primary",
                   .caption = def.yes,
                   .captionStyle = heading(46, kPaper),
                   .click = &m.click,
                   .onClick = def.onYes});
    if (two)
        button(m.app, {.box = {.name = def.name + "No",
                               .parent = box,
                               .anchor = {0.5f, 1.0f},
                               .position = {185, -110},
                               .size = {width, kButtonHeight}},
                       .caption = def.no,
                       .captionStyle = heading(46, kInk),
                       .click = &m.click,
                       .onClick = def.onNo});
    shade.setActive(false);
    // Going back uses its own handler if there is one, otherwise the No button's, and in a dialog
    // with one button the Yes button's. A one-button dialog whose Yes does something weighty
    // therefore needs an onBack.
    std::function<void()> back = def.onBack ? def.onBack : two ? def.onNo : def.onYes;
    m.controller.addOverlay(overlayName(def.name), &shade, std::move(back));
    return {&shade, &text};
}

// Turns an object name into the name its overlay is registered under: "ExitGame" becomes
// "exit_game". Every capital starts a new word, so "FAQBox" becomes "f_a_q_box". Characters other
// than A to Z are kept as they are, and an empty name stays empty.
std::string overlayName(const std::string& objectName) {
    std::string out;
    for (char c : objectName) {
        if (c >= 'A' && c <= 'Z') {
            // No underscore before the first letter, or "ExitGame" would become "_exit_game".
            if (!out.empty()) out += '_';
            out += static_cast<char>(c - 'A' + 'a');
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace tiltaro::app::menu
