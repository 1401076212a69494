// The account forms: login, registration, the forgotten password and the reset with the mailed
// code. Each has a message under its fields that stays until the player changes the form.
#include "app/scenes/MenuParts.h"
#include "backend/MenuController.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::app::menu {

using namespace kit;

namespace {

// Shared by all four forms. Links under a panel hang on the screen, not on the panel, so they add
// this to the form's height.
constexpr float kPanelTop = 300.0f;
constexpr float kFirstField = 170.0f;  // below the panel's title
// A row is a field plus a gap of 26. messageTop counts whole steps, so the same gap also separates
// the last row from the message.
constexpr float kFieldStep = kFieldHeight + 26.0f;
constexpr float kMessageHeight = 120.0f;  // three lines of the message

// A form panel tall enough for its rows (fields, or a hint and fields), the message and the button
// under them.
constexpr float messageTop(int rows) { return kFirstField + rows * kFieldStep; }
// The button starts 10 pixels under the message box, whether or not the message has text.
constexpr float buttonTop(int rows) { return messageTop(rows) + kMessageHeight + 10; }
// Leaves 45 pixels under the button. With two rows: 170 + 2 * 26 + 120 + 10 + 45 = 397, plus two
// field heights and the button's height. The row count given here must match the one given to
// message and buttonTop, or the parts no longer line up with the panel.
constexpr float formHeight(int rows) { return buttonTop(rows) + kPrimaryHeight + 45; }

using Form = backend::MenuController::Form;

// Places a field in a zero-based row and reports its edits to the controller. The definition is
// copied and its box replaced, so callers set only the field's own traits, such as placeholder or
// limit.
InputField& formField(MenuScene& m, GameObject& form, Form kind, const std::string& name, int row,
                      const FieldDef& def) {
    FieldDef d = def;
    // The position is the middle of the box, hence the half height: row 0 is centred at 170 plus
    // half a field, which puts its top edge at 170.
    d.box = {.name = name,
             .parent = &form,
             .anchor = {0.5f, 0.0f},
             .position = {0, kFirstField + row * kFieldStep + kFieldHeight / 2},
             .size = {kWide - 100, kFieldHeight}};
    InputField& f = field(m, d);
    // Binding the controller itself keeps the handler independent of m; it stays valid as long as
    // the controller lives.
    backend::MenuController& controller = m.controller;
    // The new text is ignored: the controller only learns which form was edited.
    f.onValueChanged = [&controller, kind](const std::string&) { controller.formEdited(kind); };
    return f;
}

// Takes up a full row in place of a field, so it counts in the form's number of rows.
Text& hint(MenuScene& m, GameObject& form, const std::string& name, int row,
           const std::string& text) {
    return label(m.app, {.box = {.name = name,
                                 .parent = &form,
                                 .anchor = {0.5f, 0.0f},
                                 .position = {0, kFirstField + row * kFieldStep + kFieldHeight / 2},
                                 .size = {kWide - 100, kFieldHeight}},
                         .text = text,
                         .style = body(36, kSlate)});
}

// The form's message: the first problem of its check, or the service's answer.
Text& message(MenuScene& m, GameObject& form, const std::string& name, int rows) {
    // Starts without text; the controller gets the label's address and can fill it later. Fitting
    // stays off, since it would hold the message to one line in a box meant for three.
    return label(m.app, {.box = {.name = name,
                                 .parent = &form,
                                 .anchor = {0.5f, 0.0f},
                                 .position = {0, messageTop(rows) + kMessageHeight / 2},
                                 .size = {kWide - 100, kMessageHeight}},
                         .style = body(30, Color::rgb(0xC0392B))});
}

// Builds the screen and hands the controller pointers to its root, fields and message, through
// which it can reach them when a button calls it.
void buildLoginForm(MenuScene& m) {
    backend::MenuController& controller = m.controller;
    GameObject& s = screen(m, "LoginForm");
    controller.LoginForm = &s;
    backButton(m, s, "LoginBackButton", m.home);
    GameObject& form = panel(m, s, "LoginPanel", kPanelTop, formHeight(2), "Log in");
    controller.login_username =
        &formField(m, form, Form::Login, "login_username", 0, {.placeholder = "Username"});
    controller.login_password = &formField(m, form, Form::Login, "login_password", 1,
                                           {.placeholder = "Password", .password = true});
    controller.LoginMessage = &message(m, form, "LoginMessage", 2);
    primaryButton(m, form, "LoginButton", buttonTop(2), "LOG IN",
                  [&controller] { controller.logIn(); });
    // Bottom edge of the panel in screen coordinates: 300 + 397 = 697, plus two field heights and
    // the button's height.
    const float below = kPanelTop + formHeight(2);
    linkButton(m, s, "ForgotPasswordLink", below + 30, "Forgot your password?",
               [&controller] { controller.openForgotPassword(); });
    wideButton(m, s, "CreateAccountButton", below + 160, "CREATE AN ACCOUNT",
               [&controller] { controller.openRegistration(); });
}

// Four rows: three text fields and the country picker, which is why the message, button and panel
// height all use 4.
void buildRegisterForm(MenuScene& m) {
    backend::MenuController& controller = m.controller;
    GameObject& s = screen(m, "RegisterForm");
    controller.RegisterForm = &s;
    backButton(m, s, "RegisterBackButton", m.home);
    GameObject& form = panel(m, s, "RegisterPanel", kPanelTop, formHeight(4), "Create an account");
    // The limit enforces the upper bound the placeholder names; the lower one is only told to the
    // player here.
    controller.register_username =
        &formField(m, form, Form::Register, "register_username", 0,
                   {.placeholder = "Username: 3 to 20 letters", .characterLimit = 20});
    controller.register_password =
        &formField(m, form, Form::Register, "register_password", 1,
                   {.placeholder = "Password (6 or more)", .password = true});
    controller.register_email =
        &formField(m, form, Form::Register, "register_email", 2, {.placeholder = "E-mail address"});
    // The picker does not go through formField, so its place in row 3 is worked out here with the
    // same formula: 170 + 3 * 26 = 248, plus three and a half field heights.
    CountryField country =
        countryField(m, form, "RegisterCountry",
                     {0, kFirstField + 3 * kFieldStep + kFieldHeight / 2}, kWide - 100);
    controller.RegisterCountryPicker = country.picker;
    controller.RegisterCountryFlag = country.flag;
    // The picker's pointer is copied into the handler because country is a local that ends with
    // this function. The index is ignored and the selected text passed on.
    country.picker->onValueChanged = [&controller, picker = country.picker](int) {
        controller.chooseRegisterCountry(picker->selectedText());
    };
    controller.RegisterMessage = &message(m, form, "RegisterMessage", 4);
    primaryButton(m, form, "RegisterButton", buttonTop(4), "REGISTER",
                  [&controller] { controller.submitRegistration(); });
    linkButton(m, s, "HaveAnAccountLink", kPanelTop + formHeight(4) + 20,
               "Already have an account? Log in", [&controller] { controller.openLogin(); });
}

void buildForgotForm(MenuScene& m) {
    backend::MenuController& controller = m.controller;
    GameObject& s = screen(m, "ForgotPasswordScreen");
    controller.ForgotPasswordScreen = &s;
    // Back leads to the login form, not to the home action the login and registration screens use.
    auto back = [&controller] { controller.openLogin(); };
    backButton(m, s, "ForgotBackButton", back);
    GameObject& form =
        panel(m, s, "ForgotPanel", kPanelTop, formHeight(2), "Forgot your password?");
    // The hint fills row 0, so the only field sits in row 1 and the form still counts two rows.
    hint(m, form, "ForgotHint", 0, "We mail you a six-digit code to choose a new one.");
    controller.forgotpass_email =
        &formField(m, form, Form::Forgot, "forgotpass_email", 1, {.placeholder = "E-mail address"});
    controller.ForgotMessage = &message(m, form, "ForgotMessage", 2);
    primaryButton(m, form, "SendCodeButton", buttonTop(2), "SEND CODE",
                  [&controller] { controller.sendResetCode(); });
    // Lets a player who already has a code go on to the reset form without requesting another.
    linkButton(m, s, "HaveACodeLink", kPanelTop + formHeight(2) + 30, "I have a code already",
               [&controller] { controller.openResetWithCode(); });
}

// Asks for the address again in its own field, as this form can be opened without sending a code
// first. Back returns to the forgotten-password form.
void buildResetForm(MenuScene& m) {
    backend::MenuController& controller = m.controller;
    GameObject& s = screen(m, "ResetPasswordScreen");
    controller.ResetPasswordScreen = &s;
    auto back = [&controller] { controller.openForgotPassword(); };
    backButton(m, s, "ResetBackButton", back);
    GameObject& form = panel(m, s, "ResetPanel", kPanelTop, formHeight(3), "Choose a new password");
    controller.resetpass_email =
        &formField(m, form, Form::Reset, "resetpass_email", 0, {.placeholder = "E-mail address"});
    // The limit of 6 matches the length of the code that the hint on the previous form announces.
    controller.resetpass_phrase = &formField(
        m, form, Form::Reset, "resetpass_phrase", 1,
        {.placeholder = "Six-digit code from the mail", .characterLimit = 6, .digits = true});
    controller.resetpass_new = &formField(m, form, Form::Reset, "resetpass_new", 2,
                                          {.placeholder = "New password", .password = true});
    controller.ResetMessage = &message(m, form, "ResetMessage", 3);
    primaryButton(m, form, "ResetButton", buttonTop(3), "SET PASSWORD",
                  [&controller] { controller.submitNewPassword(); });
}

}  // namespace

// No builder reads what another one sets, so their order here is not a dependency; the forms reach
// each other through the controller when a link is pressed.
void buildAccountForms(MenuScene& m) {
    buildLoginForm(m);
    buildRegisterForm(m);
    buildForgotForm(m);
    buildResetForm(m);
}

}  // namespace tiltaro::app::menu
