// The profile screen with the level bar and the player's numbers, and the profile editor with its
// skins, country picker and new password.
#include "app/scenes/MenuParts.h"
#include "backend/EditProfile.h"
#include "backend/MenuController.h"
#include "core/ResourceNames.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::app::menu {

using namespace kit;

namespace {

// The title beside the back button.
Text& screenTitle(MenuScene& m, GameObject& s, const std::string& name, const std::string& text) {
    // The y of 150 + 20 + 52 = 222 is the middle of a round icon that starts 20 px under the
    // banner. On the 900 px reference the box runs from x 290 to 810, which leaves the left end to
    // the back button.
    return label(m.app, {.box = {.name = name,
                                 .parent = &s,
                                 .anchor = {0.5f, 0.0f},
                                 .position = {100, kBannerHeight + 20 + kIconSize / 2},
                                 .size = {520, 90}},
                         .text = text,
                         .style = prompt(66, kPaper),
                         .fit = true});
}

// One number of the profile: its caption above, the value below.
Text& stat(MenuScene& m, GameObject& parent, const std::string& name, Vec2 at,
           const std::string& caption) {
    // The caption and the value are placed from the middle of this cell, so a caller moves both by
    // changing `at` alone.
    GameObject& cell = box(m.app, {.name = name + "Cell",
                                   .parent = &parent,
                                   .anchor = {0.5f, 0.0f},
                                   .position = at,
                                   .size = {360, 130}});
    label(m.app, {.box = {.name = name + "Caption",
                          .parent = &cell,
                          .position = {0, -32},
                          .size = {360, 44}},
                  .text = caption,
                  .style = body(30, kSlate)});
    // Only the value label is returned. It starts without text, and the caller has to keep the
    // reference to fill it; the caption stays as built.
    return label(m.app,
                 {.box = {.name = name, .parent = &cell, .position = {0, 24}, .size = {360, 72}},
                  .style = heading(60),
                  .fit = true});
}

// Puts a number on a round plate and returns the number's label, not the plate. `x` counts from
// the middle of the parent, so the left circle takes a negative value and the right one a positive
// value.
Text& levelCircle(MenuScene& m, GameObject& parent, const std::string& name, float x, Color color) {
    Image& c = plate(
        m.app,
        {.box = {.name = name + "Circle", .parent = &parent, .position = {x, 0}, .size = {96, 96}},
         .sprite = "ui/circle",
         .color = color});
    return label(
        m.app,
        {.box = {.name = name, .parent = &c.gameObject(), .position = {0, -3}, .size = {90, 70}},
         .style = heading(44, kPaper),
         .fit = true});
}

}  // namespace

// Builds the profile once and hands the controller a pointer to each part that changes: name,
// level, slider and the eight numbers. No values are written here, so a label added to the screen
// stays blank until the controller has a field for it and fills it.
void buildProfileScreen(MenuScene& m) {
    // The button lambdas capture these local references rather than `m`. They refer to the
    // controller and the editor themselves, so they stay valid after this function returns for as
    // long as those two objects live.
    backend::MenuController& controller = m.controller;
    backend::EditProfile& editor = m.editor;
    GameObject& s = screen(m, "ProfileScreen");
    controller.ProfileScreen = &s;
    backButton(m, s, "ProfileBackButton", [&controller] { controller.openHome(); });
    screenTitle(m, s, "ProfileTitle", "Profile");

    // Positions give the centre of a box, so 300 + 140 puts the top edge at 300 and the bottom at
    // 580. When the height changes, the second term has to stay half of it.
    Image& card = plate(m.app, {.box = {.name = "ProfileCard",
                                        .parent = &s,
                                        .anchor = {0.5f, 0.0f},
                                        .position = {0, 300 + 140},
                                        .size = {kWide, 280}},
                                .sprite = "ui/card",
                                .slice = 24.0f});
    GameObject* cp = &card.gameObject();
    controller.profile_name = &label(m.app, {.box = {.name = "profile_name",
                                                     .parent = cp,
                                                     .anchor = {0.5f, 0.0f},
                                                     .position = {-70, 70},
                                                     .size = {620, 80}},
                                             .style = {60, true, kInk, TextAlign::Left},
                                             .fit = true});
    Image& levelChip = plate(m.app, {.box = {.name = "ProfileLevelChip",
                                             .parent = cp,
                                             .anchor = {1.0f, 0.0f},
                                             .position = {-40 - 90, 70},
                                             .size = {180, 80}},
                                     .sprite = "ui/button_primary",
                                     .slice = 30.0f});
    controller.profile_level = &label(m.app, {.box = {.name = "profile_level",
                                                      .parent = &levelChip.gameObject(),
                                                      .position = {0, -3},
                                                      .size = {160, 60}},
                                              .style = heading(40, kPaper),
                                              .fit = true});
    // The bar is 740 px wide and hangs from the card's bottom edge: with its centre 80 px up and a
    // height of 96, it ends 32 px above that edge.
    GameObject& bar = box(m.app, {.name = "ProfileLevelBar",
                                  .parent = cp,
                                  .anchor = {0.5f, 1.0f},
                                  .position = {0, -80},
                                  .size = {kWide - 80, 96}});
    // Half the bar less half a circle, 370 - 48 = 322, sets each circle flush with an end of the
    // bar: this one covers -370 to -274.
    controller.profile_currentLevel =
        &levelCircle(m, bar, "profile_currentLevel", -(kWide - 80) / 2 + 48, kOwn);
    controller.profile_nextLevel =
        &levelCircle(m, bar, "profile_nextLevel", (kWide - 80) / 2 - 48, kSilver);
    // 740 - 240 leaves a 500 px track from -250 to 250, so 24 px stay free between it and the
    // circle on each side. The circles' size and the 240 have to change together.
    GameObject& track =
        box(m.app, {.name = "profile_levelSlider", .parent = &bar, .size = {kWide - 80 - 240, 36}});
    addPicture(track, "ui/slider_bg", Color::white(), 18.0f);
    // The fill sits 4 px inside the track, and its slice of 14 is the track's 18 less those 4, so
    // the rounded ends follow each other.
    GameObject& fill = stretch(m.app, "ProfileLevelFill", &track, 4.0f);
    Image& fillImage = addPicture(fill, "ui/slider_fill", kOwn, 14.0f);
    Slider& slider = track.addComponent<Slider>();
    slider.fill = &fillImage;
    slider.stretchFill = true;
    controller.profile_levelSlider = &slider;

    // The top edge is at 620, 40 px below the card, and the panel ends at 1240.
    Image& numbers = plate(m.app, {.box = {.name = "ProfileNumbers",
                                           .parent = &s,
                                           .anchor = {0.5f, 0.0f},
                                           .position = {0, 620 + 310},
                                           .size = {kWide, 620}},
                                   .sprite = "ui/panel",
                                   .slice = 48.0f});
    GameObject* np = &numbers.gameObject();
    // Two columns of 360 px cells: the left one covers -375 to -15 and the right one 15 to 375,
    // with 30 px between them. Rows are 140 px apart for cells of 130, so the last one, centred on
    // 520, ends at 585 of the panel's 620.
    const float left = -195, right = 195;
    controller.profile_rating = &stat(m, *np, "profile_rating", {left, 100}, "RATING");
    controller.profile_wins = &stat(m, *np, "profile_wins", {right, 100}, "WINS");
    controller.profile_scored = &stat(m, *np, "profile_scored", {left, 240}, "GOALS SCORED");
    controller.profile_losses = &stat(m, *np, "profile_losses", {right, 240}, "LOSSES");
    controller.profile_received = &stat(m, *np, "profile_received", {left, 380}, "GOALS CONCEDED");
    controller.profile_ranking = &stat(m, *np, "profile_ranking", {right, 380}, "LEAGUE RANK");
    controller.profile_country_ranking =
        &stat(m, *np, "profile_country_ranking", {left, 520}, "COUNTRY RANK");
    controller.profile_global_ranking =
        &stat(m, *np, "profile_global_ranking", {right, 520}, "WORLD RANK");

    wideButton(m, s, "EditProfileButton", 1280, "EDIT PROFILE", [&editor] { editor.CallScreen(); });
}

// Builds the three panels of the editor, for skin, country and password, and wires every change to
// `EditProfile`. The menu controller only gets the screen itself, for showing it and for the way
// back.
void buildEditProfileScreen(MenuScene& m) {
    backend::MenuController& controller = m.controller;
    backend::EditProfile& editor = m.editor;
    GameObject& s = screen(m, "EditProfileScreen");
    controller.EditProfileScreen = &s;
    // Both the controller and the editor hold this screen, so it must be the same object in both.
    editor.EditProfileScreen = &s;
    // The skin, SET FLAG and SET PASSWORD buttons below are built without a click sound of their
    // own; the editor is given the audio source instead.
    editor.Click = &m.click;
    // Back leads one step up to the profile, not home as on the profile screen itself.
    backButton(m, s, "EditProfileBackButton", [&controller] { controller.openProfile(); });
    Text& title = screenTitle(m, s, "EditProfileTitle", "Edit profile");
    // Lifts the title's centre from 222 to 206 to make room for the user name, which is centred on
    // 266 and ends at 288, 12 px above the first panel.
    UiRect::on(title.gameObject()).position.y -= 16;
    editor.UserName =
        &label(m.app, {.box = {.name = "UserName",
                               .parent = &s,
                               .anchor = {0.5f, 0.0f},
                               .position = {100, kBannerHeight + 20 + kIconSize / 2 + 44},
                               .size = {520, 44}},
                       .style = heading(34, kInk),
                       .fit = true});

    // The panels start at 300, 655 and 1010, which is this height plus a 15 px gap. Inside one,
    // the 110 px field ends at 225 and the 100 px button covers 232 to 332, so a taller field or
    // button needs new values here.
    constexpr float kPanelHeight = 340.0f;
    constexpr float kRowY = 170.0f;     // the row of a panel under its title
    constexpr float kButtonY = 282.0f;  // its button
    GameObject& hands = panel(m, s, "SkinPanel", 300, kPanelHeight, "Your hand");
    // Addresses of the editor's own pointers, so that the loop can fill them by index. This list
    // and `choose` must keep the same order: entry 0 belongs to skin 1, its SetSkin1 and the
    // picture Hand1.
    Button** skins[] = {&editor.Skin1Button, &editor.Skin2Button, &editor.Skin3Button,
                        &editor.Skin4Button};
    const std::function<void()> choose[] = {
        [&editor] { editor.SetSkin1(); }, [&editor] { editor.SetSkin2(); },
        [&editor] { editor.SetSkin3(); }, [&editor] { editor.SetSkin4(); }};
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        // The factor i - 1.5 centres four cards around the middle: they land at -277.5, -92.5,
        // 92.5 and 277.5. At 165 px wide they keep 20 px between them. Another number of skins
        // needs another offset.
        Button& b = button(m.app, {.box = {.name = "Skin" + n + "Button",
                                           .parent = &hands,
                                           .anchor = {0.5f, 0.0f},
                                           .position = {(i - 1.5f) * 185.0f, 232},
                                           .size = {165, 200}},
                                   .sprite = "ui/card",
                                   .onClick = choose[i]});
        // The picture lies over the button, so it must let taps through; otherwise a tap on the
        // hand would not reach the card.
        plate(m.app, {.box = {.name = "Skin" + n + "Hand",
                              .parent = &b.gameObject(),
                              .position = {0, -22},
                              .size = {96, 122}},
                      .sprite = "hands/Hand" + n,
                      .catchesTaps = false});
        label(m.app, {.box = {.name = "Skin" + n + "Label",
                              .parent = &b.gameObject(),
                              .anchor = {0.5f, 1.0f},
                              .position = {0, -26},
                              .size = {150, 40}},
                      .style = heading(28, kOwn),
                      .fit = true});
        *skins[i] = &b;
    }

    GameObject& country = panel(m, s, "CountryPanel", 655, kPanelHeight, "Your country");
    // The picker and its flag are separate objects, and the editor needs both. Picking a name is
    // not wired to the editor here: the change is made by SET FLAG, which calls `ChangeCountry`.
    CountryField picker =
        countryField(m, country, "CountryDropdown", {0, kRowY}, kWide - 100, "CountryFlag");
    editor.CountryDropdown = picker.picker;
    editor.CountryFlag = picker.flag;
    button(m.app, {.box = {.name = "SetFlagButton",
                           .parent = &country,
                           .anchor = {0.5f, 0.0f},
                           .position = {0, kButtonY},
                           .size = {420, 100}},
                   .sprite = "ui/button_primary",
                   .caption = "SET FLAG",
                   .captionStyle = heading(42, kPaper),
                   .onClick = [&editor] { editor.ChangeCountry(); }});

    GameObject& password = panel(m, s, "PasswordPanel", 1010, kPanelHeight, "New password");
    // The editor keeps the field itself, since the button below passes no text to
    // `ChangePassword`. The placeholder is only a hint; no character limit is set on the field.
    editor.newPassword = &field(m, {.box = {.name = "newPassword",
                                            .parent = &password,
                                            .anchor = {0.5f, 0.0f},
                                            .position = {0, kRowY},
                                            .size = {kWide - 100, kFieldHeight}},
                                    .placeholder = "At least 6 characters",
                                    .password = true});
    button(m.app, {.box = {.name = "ChangePasswordButton",
                           .parent = &password,
                           .anchor = {0.5f, 0.0f},
                           .position = {0, kButtonY},
                           .size = {420, 100}},
                   .sprite = "ui/button_primary",
                   .caption = "SET PASSWORD",
                   .captionStyle = heading(42, kPaper),
                   .onClick = [&editor] { editor.ChangePassword(); }});

    // Under the panels, left of the sound button: what went through, and why a change did not.
    constexpr float kLineWidth = 900 - 2 * kSide - kIconSize - 20;
    // The width is 900 - 80 - 104 - 20 = 696, so the line runs from 40 to 736 and stops 20 px
    // short of the sound button at 756.
    editor.StatusText = &label(m.app, {.box = {.name = "StatusText",
                                               .parent = &s,
                                               .anchor = {0.0f, 0.0f},
                                               .position = {kSide + kLineWidth / 2, 1384},
                                               .size = {kLineWidth, 56}},
                                       .style = prompt(40, kOwn),
                                       .fit = true});
    // Starts 6 px below the status line and is 96 px high, enough for two lines of size 34. The
    // object's name keeps it apart from the menu's own `ErrorText` strip, which `buildLines`
    // makes.
    editor.ErrorText =
        &label(m.app, {.box = {.name = "EditProfileErrorText",
                               .parent = &s,
                               .anchor = {0.0f, 0.0f},
                               .position = {kSide + kLineWidth / 2, 1466},
                               .size = {kLineWidth, 96}},
                       .style = {34, false, Color::rgb(0xC0392B), TextAlign::Center, false}});
}

}  // namespace tiltaro::app::menu
