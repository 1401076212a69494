/*
 * Turns the short descriptions the menu's builders give into kit widgets with one common look. A
 * builder first asks for a screen, then hangs panels, fields and buttons on the object it gets
 * back; dialogs go straight on the canvas instead. Vertical positions are passed as top edges and
 * turned into centres here, except for a field, whose box is used as given. Screens and dialogs
 * come back inactive, and showing them is left to whoever holds the returned object.
 */
#include "app/scenes/MenuParts.h"

#include "platform/engine/AppContext.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::app::menu {

using namespace kit;

// Stacks the desk, a shade and later the caller's widgets, in that order, under one object, so a
// single setActive call shows or hides the lot.
GameObject& screen(MenuScene& m, const std::string& name) {
    GameObject& s = stretch(m.app, name, &m.canvas);
    // Every screen brings the desk, so whatever lies under the screens never shows through.
    plate(m.app, {.box = {.name = name + "Desk", .parent = &s, .size = {900, 1600}},
                  .sprite = "desks/desk2"});
    // The shade tints the desk with 18 percent ink. It covers the full screen, so it is kept from
    // catching taps.
    addPicture(stretch(m.app, name + "Shade", &s), "ui/white", kInk.withAlpha(0.18f))
        .raycastTarget = false;
    // Widgets are still added after this, to an inactive parent. Without this line each screen
    // built would be visible at once, over the others.
    s.setActive(false);
    return s;
}

// The given top is the upper edge: 300 with a height of 702 puts the centre at 651. The title
// takes 35 to 115 inside the panel, so content has to start below that. Children anchored at the
// top count from the panel's own edge, not the screen's.
GameObject& panel(MenuScene& m, GameObject& parent, const std::string& name, float top,
                  float height, const std::string& title) {
    Image& p = plate(m.app, {.box = {.name = name,
                                     .parent = &parent,
                                     .anchor = {0.5f, 0.0f},
                                     .position = {0, top + height / 2},
                                     .size = {kWide, height}},
                             .sprite = "ui/panel",
                             .slice = 48.0f});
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

InputField& field(MenuScene& m, const FieldDef& def) {
    Image& back = plate(m.app, {.box = def.box, .sprite = "ui/card", .slice = 24.0f});
    GameObject& o = back.gameObject();
    // The text box is smaller than the plate by 28 pixels on each side and 10 above and below, so
    // a 720 x 110 field gets 664 x 90 for its text.
    Text& shown = label(m.app, {.box = {.name = def.box.name + "Text",
                                        .parent = &o,
                                        .size = {def.box.size.x - 56, def.box.size.y - 20}},
                                .style = {42, false, kInk, TextAlign::Left}});
    InputField& f = o.addComponent<InputField>();
    // One Text is handed over together with two colours, one for typed text and one for the
    // placeholder. The text belongs to a child of the plate, while the InputField sits on the
    // plate itself.
    f.textComponent = &shown;
    f.placeholder = def.placeholder;
    f.contentType =
        def.password ? InputField::ContentType::Password : InputField::ContentType::Standard;
    f.characterLimit = def.characterLimit;
    f.textColor = kInk;
    f.placeholderColor = kSlate.withAlpha(0.8f);
    return f;
}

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

Button& wideButton(MenuScene& m, GameObject& parent, const std::string& name, float y,
                   const std::string& caption, std::function<void()> onClick, float width) {
    // No sprite is named, so the kit's default button look applies. The width is centred, which
    // lets a narrow 420 button stand under a field of the same width.
    return button(m.app, {.box = {.name = name,
                                  .parent = &parent,
                                  .anchor = {0.5f, 0.0f},
                                  .position = {0, y + kButtonHeight / 2},
                                  .size = {width, kButtonHeight}},
                          .caption = caption,
                          .captionStyle = heading(46),
                          .onClick = std::move(onClick)});
}

Button& linkButton(MenuScene& m, GameObject& parent, const std::string& name, float y,
                   const std::string& caption, std::function<void()> onClick) {
    // The 96 height is the minimum size for tapping, far more than the text needs, and 48 is its
    // half.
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
    // With a width of 200 the centre at 140 keeps the left edge on the 40 pixel margin. Vertically
    // it covers 170 to 274, so whatever comes below has to start after that.
    return button(m.app, {.box = {.name = name,
                                  .parent = &parent,
                                  .anchor = {0.0f, 0.0f},
                                  .position = {kSide + 100, kBannerHeight + 20 + kIconSize / 2},
                                  .size = {200, kIconSize}},
                          .caption = "BACK",
                          .captionStyle = heading(40, kInk),
                          .onClick = std::move(onClick)});
}

Dialog dialog(MenuScene& m, const DialogDef& def) {
    GameObject& shade = dimmer(m.app, def.name, &m.canvas);
    // The dialog is a child of the canvas, next to the screens and not inside one, so it needs a
    // raised order to lie above whichever screen is open.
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
    // The text gets what title and buttons leave, so the height must stay well above 400. At 560
    // it is 160 high and covers 150 to 310, while the buttons start at 390; that gap of 80 stays
    // the same at other heights.
    Text& text = label(m.app, {.box = {.name = def.name + "Text",
                                       .parent = box,
                                       .anchor = {0.5f, 0.0f},
                                       .position = {0, 150 + (def.height - 400) / 2},
                                       .size = {kWide - 120, def.height - 400}},
                               .text = def.text,
                               .style = body(40, kInk)});
    // An empty second caption means one centred button of 420, and onNo is then ignored. Two
    // buttons of 340 at -185 and 185 leave 30 pixels between them.
    const bool two = !def.no.empty();
    const float width = two ? 340.0f : 420.0f;
    // Tapping runs the given handler and nothing more, so closing the dialog is the handler's
    // task. The handler is copied, since def is const.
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
    return {&shade, &text};
}

}  // namespace tiltaro::app::menu
