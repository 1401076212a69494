// The menu's account buttons: login, registration, the forgotten password, logout, and the
// screens between them.
#include "backend/MenuCodes.h"
#include "backend/MenuSession.h"
#include "backend/MenuWidgets.h"
#include "backend/WebCommunication.h"
#include "core/ProfileStore.h"
#include "core/SceneIndex.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"

namespace tiltaro::backend {

// Turns the account buttons into stored credentials, backend requests and screen changes. Login
// and a successful registration end the same way: the username and password are written, firstRun
// is set and the menu scene is loaded, so that the next menuStart sends the login check. Resetting
// a password spans two screens, and MenuSession carries the mail address from SendPasswordMail to
// ResetPassword.
void WebCommunication::hideBanner() {
    if (onHideBanner) onHideBanner();
}

void WebCommunication::Login() {
    AppContext& a = app();
    core::profile::writeKey(a.prefs(), a.credentials(), "username", fieldText(login_username));
    core::profile::writeKey(a.prefs(), a.credentials(), "password", fieldText(login_password));
    // With the flag left false, menuStart would take the stored account as already checked and go
    // straight to SetMenuVariablesLoggedin.
    firstRun(a) = true;
    a.loadScene(core::scene::kMenu);
}

void WebCommunication::OpenLoginScreen() {
    showOnly(LoginForm, true);
    hideBanner();
    click();
}

void WebCommunication::RegisterMenu() {
    showOnly(RegisterForm, true);
    click();
    hideBanner();
}

void WebCommunication::CallRegister() {
    click();
    RegisterCheck(fieldText(register_username), fieldText(register_password),
                  fieldText(register_email), "Turkey", registerChecker);
}

void WebCommunication::UserStored(int status, const std::string& errorOrResponse) {
    AppContext& a = app();
    if (status == 1) {
        std::string why;
        auto player = parsePlayer(errorOrResponse, &why);
        // A reply with status 1 that cannot be parsed stores nothing and loads no scene, so the
        // account stored before stays as it was.
        if (!player) {
            log().error("Registration reply unreadable: " + why);
            return;
        }
        core::profile::writeKey(a.prefs(), a.credentials(), "username", player->username);
        core::profile::writeKey(a.prefs(), a.credentials(), "password", player->password);
        firstRun(a) = true;
        a.loadScene(core::scene::kMenu);
        return;
    }
    showOnly(RegisterForm, true);
    hideBanner();
    ShowError(errorOrResponse, 3.0f);
}

void WebCommunication::CallForgotpassword() {
    showOnly(ForgotPasswordScreen, true);
    click();
    hideBanner();
}

void WebCommunication::SendPasswordMail() {
    showOnly(ResetPasswordScreen, true);
    click();
    hideBanner();
    const std::string email = fieldText(forgotpass_email);
    // The reset screen is already open here, so an empty address sends no request and leaves an
    // earlier forgot_mail in place.
    if (email.empty()) return;
    SendResetMail(email, randomCode(random(), 111111.0f, 999999.0f));
    app().service<MenuSession>().forgot_mail = email;
}

void WebCommunication::ResetPassword() {
    const std::string phrase = fieldText(resetpass_phrase);
    const std::string newPass = fieldText(resetpass_new);
    if (phrase.empty() || newPass.empty()) return;
    DoReset(app().service<MenuSession>().forgot_mail.value_or(""), phrase, newPass);
}

void WebCommunication::Logout() {
    click();
    AppContext& a = app();
    // Built now, while the session is still stored.
    EndSession();
    core::profile::logout(a.prefs(), a.credentials());
    a.loadScene(core::scene::kMenu);
}

void WebCommunication::OpenLoggedIn() {
    // OpenLoginScreen plays its own click, so this path returns before the one below.
    if (!core::profile::isLoggedIn(app().prefs())) {
        OpenLoginScreen();
        return;
    }
    showOnly(LoggedIn, true);
    click();
}

void WebCommunication::OpenProfile() {
    showOnly(ProfileScreen, true);
    click();
}

}  // namespace tiltaro::backend
