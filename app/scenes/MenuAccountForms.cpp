// The account forms: login, registration, the forgotten password and the reset with the mailed
// code. Their error and status lines are the menu's shared ones.
#include "app/scenes/MenuParts.h"
#include "backend/MenuController.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::app::menu {

using namespace kit;

namespace {

constexpr float kPanelTop = 300.0f;
constexpr float kFirstField = 170.0f;  // below the panel's title
constexpr float kFieldStep = kFieldHeight + 36.0f;

// A form panel tall enough for its rows (fields, or a hint and fields) and the button under them.
constexpr float formHeight(int rows) {
    return kFirstField + rows * kFieldStep + 20 + kPrimaryHeight + 50;
}
constexpr float buttonTop(int rows) { return kFirstField + rows * kFieldStep + 20; }

InputField& formField(MenuScene& m, GameObject& form, const std::string& name, int row,
                      const std::string& placeholder, bool password = false, int limit = 0) {
    return field(m, {.box = {.name = name,
                             .parent = &form,
                             .anchor = {0.5f, 0.0f},
                             .position = {0, kFirstField + row * kFieldStep + kFieldHeight / 2},
                             .size = {kWide - 100, kFieldHeight}},
                     .placeholder = placeholder,
                     .password = password,
                     .characterLimit = limit});
}

Text& hint(MenuScene& m, GameObject& form, const std::string& name, float y,
           const std::string& text) {
    return label(m.app, {.box = {.name = name,
                                 .parent = &form,
                                 .anchor = {0.5f, 0.0f},
                                 .position = {0, y},
                                 .size = {kWide - 100, 100}},
                         .text = text,
                         .style = body(36, kSlate)});
}

}  // namespace

void buildAccountForms(MenuScene& m) {
    backend::MenuController& controller = m.controller;

    {
        GameObject& s = screen(m, "LoginForm");
        controller.LoginForm = &s;
        backButton(m, s, "LoginBackButton", m.home);
        GameObject& form = panel(m, s, "LoginPanel", kPanelTop, formHeight(2), "Log in");
        controller.login_username = &formField(m, form, "login_username", 0, "Username");
        controller.login_password = &formField(m, form, "login_password", 1, "Password", true);
        primaryButton(m, form, "LoginButton", buttonTop(2), "LOG IN",
                      [&controller] { controller.logIn(); });
        const float below = kPanelTop + formHeight(2);
        linkButton(m, s, "ForgotPasswordLink", below + 30, "Forgot your password?",
                   [&controller] { controller.openForgotPassword(); });
        wideButton(m, s, "CreateAccountButton", below + 160, "CREATE AN ACCOUNT",
                   [&controller] { controller.openRegistration(); });
    }
    {
        GameObject& s = screen(m, "RegisterForm");
        controller.RegisterForm = &s;
        backButton(m, s, "RegisterBackButton", m.home);
        GameObject& form =
            panel(m, s, "RegisterPanel", kPanelTop, formHeight(3), "Create an account");
        controller.register_username = &formField(m, form, "register_username", 0, "Username");
        controller.register_password =
            &formField(m, form, "register_password", 1, "Password (6 characters or more)", true);
        controller.register_email = &formField(m, form, "register_email", 2, "E-mail address");
        primaryButton(m, form, "RegisterButton", buttonTop(3), "REGISTER",
                      [&controller] { controller.submitRegistration(); });
        linkButton(m, s, "HaveAnAccountLink", kPanelTop + formHeight(3) + 30,
                   "Already have an account? Log in", [&controller] { controller.openLogin(); });
    }
    {
        GameObject& s = screen(m, "ForgotPasswordScreen");
        controller.ForgotPasswordScreen = &s;
        backButton(m, s, "ForgotBackButton", [&controller] { controller.openLogin(); });
        GameObject& form =
            panel(m, s, "ForgotPanel", kPanelTop, formHeight(2), "Forgot your password?");
        hint(m, form, "ForgotHint", kFirstField + kFieldHeight / 2,
             "We mail you a six-digit code to choose a new one.");
        controller.forgotpass_email = &formField(m, form, "forgotpass_email", 1, "E-mail address");
        primaryButton(m, form, "SendCodeButton", buttonTop(2), "SEND CODE",
                      [&controller] { controller.sendResetCode(); });
    }
    {
        GameObject& s = screen(m, "ResetPasswordScreen");
        controller.ResetPasswordScreen = &s;
        backButton(m, s, "ResetBackButton", [&controller] { controller.openLogin(); });
        GameObject& form =
            panel(m, s, "ResetPanel", kPanelTop, formHeight(3), "Choose a new password");
        hint(m, form, "ResetHint", kFirstField + kFieldHeight / 2,
             "Type the code from the mail and your new password.");
        controller.resetpass_phrase =
            &formField(m, form, "resetpass_phrase", 1, "Six-digit code", false, 6);
        controller.resetpass_new = &formField(m, form, "resetpass_new", 2, "New password", true);
        primaryButton(m, form, "ResetButton", buttonTop(3), "SET PASSWORD",
                      [&controller] { controller.submitNewPassword(); });
    }
}

}  // namespace tiltaro::app::menu
