// What the menu scene's builders share: the objects every screen wires to, and the few shapes the
// menu repeats (a screen, a form panel, a text field, a dialog). Sizes are pixels of the
// 900 x 1600 reference; the top 150 px stay free for the ad banner.
#pragma once

#include <functional>
#include <string>

#include "app/kit/UiKit.h"

namespace tiltaro {
class AppContext;
class AudioSource;
class Dropdown;
class GameObject;
class Image;
class InputField;
class Text;
}  // namespace tiltaro

namespace tiltaro::backend {
class EditProfile;
class MenuController;
}  // namespace tiltaro::backend

namespace tiltaro::app::menu {

// --- layout ---------------------------------------------------------------------------------
inline constexpr float kBannerHeight = 150.0f;  // the ad strip at the top
inline constexpr float kSide = 40.0f;           // margin of cards and panels to the screen edge
inline constexpr float kWide = 900.0f - 2 * kSide;
inline constexpr float kPrimaryHeight = 170.0f;  // the one big button of a screen
inline constexpr float kButtonHeight = 120.0f;   // every other button: above the 96 px minimum
inline constexpr float kFieldHeight = 110.0f;    // text fields and the country picker
inline constexpr float kIconSize = 104.0f;       // round icon buttons (sound, logout)

struct MenuScene {
    AppContext& app;
    GameObject& canvas;
    AudioSource& click;
    backend::MenuController& controller;
    backend::EditProfile& editor;
    // Back to the screen a player starts from: the logged-in menu, or the guest screen.
    std::function<void()> home;
};

// A full-screen layer of its own (the desk behind it), hidden until the controller shows it.
GameObject& screen(MenuScene& m, const std::string& name);

// A panel under the banner with a title: the body of forms and dialogs. Returns the panel.
GameObject& panel(MenuScene& m, GameObject& parent, const std::string& name, float top,
                  float height, const std::string& title);

// A text field; a password field has SHOW at its right end, which shows what was typed.
struct FieldDef {
    kit::BoxDef box;
    std::string placeholder;
    bool password = false;
    int characterLimit = 0;
    bool digits = false;  // takes only digits (codes)
};
InputField& field(MenuScene& m, const FieldDef& def);

// A country picker: the flag, the chosen name and CHANGE; a tap opens the list of the 239 names
// with a search field over it (the back key closes it). Returns the picker and its flag.
struct CountryField {
    Dropdown* picker;
    Image* flag;
};
CountryField countryField(MenuScene& m, GameObject& parent, const std::string& name, Vec2 at,
                          float width, const std::string& flagName = "");

// The wide buttons of the menu; the big one is teal.
Button& primaryButton(MenuScene& m, GameObject& parent, const std::string& name, float y,
                      const std::string& caption, std::function<void()> onClick);
Button& wideButton(MenuScene& m, GameObject& parent, const std::string& name, float y,
                   const std::string& caption, std::function<void()> onClick, float width = kWide);
// A text link without a plate, for the quieter ways on ("Forgot your password?").
Button& linkButton(MenuScene& m, GameObject& parent, const std::string& name, float y,
                   const std::string& caption, std::function<void()> onClick);
// The back button at the top left under the banner; the back key does the same on its screen.
Button& backButton(MenuScene& m, GameObject& parent, const std::string& name,
                   std::function<void()> onClick);

// A centred dialog over a dimmer, hidden at start: title, explanation and up to two buttons
// (the first one teal). The dimmer is what is shown and hidden.
struct DialogDef {
    std::string name;
    std::string title;
    std::string text;
    std::string yes;
    std::function<void()> onYes;
    std::string no;  // empty: one button only
    std::function<void()> onNo;
    float height = 560.0f;
    // What the back key does while the dialog is up; unset: the second button's action, or the
    // only button's.
    std::function<void()> onBack;
};
struct Dialog {
    GameObject* root;
    Text* text;
};
// Registered with the controller as an overlay named after the dialog ("LogoutPanel" is
// "logout_panel" in front).
Dialog dialog(MenuScene& m, const DialogDef& def);
// "LogoutPanel" as "logout_panel".
std::string overlayName(const std::string& objectName);

// Pieces of the scene, each in its own file.
void buildSplash(MenuScene& m);
void buildGuestScreen(MenuScene& m);
void buildLoggedInScreen(MenuScene& m);
void buildProfileScreen(MenuScene& m);
void buildEditProfileScreen(MenuScene& m);
void buildFriendGameScreen(MenuScene& m);
void buildAccountForms(MenuScene& m);
void buildRankings(MenuScene& m);
void buildPrompts(MenuScene& m);
void buildLines(MenuScene& m);
void buildOfflineBanner(MenuScene& m);

}  // namespace tiltaro::app::menu
