// The menu's account buttons and their exchanges: login, registration, the forgotten password,
// logout, and the screens between them.
#include <algorithm>

#include "backend/BackendClient.h"
#include "backend/MenuCodes.h"
#include "backend/MenuController.h"
#include "backend/MenuWidgets.h"
#include "core/ProfileStore.h"
#include "core/SceneIndex.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"

namespace tiltaro::backend {

namespace {

// A name fit to store as "username": an error page or an empty body is not one.
bool isUsername(const std::string& text) {
    return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

}  // namespace

void MenuController::hideBanner() {
    if (onHideBanner) onHideBanner();
}

void MenuController::registerAccount(std::string username, std::string password, std::string email,
                                     std::string country, Done done) {
    BackendClient::of(app()).send(
        webapi::kRegister,
        {std::move(username), std::move(password), std::move(email), std::move(country)}, life(),
        std::move(done));
}

void MenuController::requestResetCode(std::string email, std::string code) {
    AppContext& a = app();
    BackendClient& client = BackendClient::of(a);
    client.send(webapi::kPasswordResetMail,
                {std::move(email), std::move(code), client.deviceToken()}, life(),
                [this, &a](const WebReply& r) {
                    if (!r.ok()) {
                        showError(r.message, 2.9f);
                        return;
                    }
                    showStatus(r.body, 4.0f);
                });
}

void MenuController::resetPassword(std::string email, std::string code, std::string newPassword) {
    AppContext& a = app();
    BackendClient& client = BackendClient::of(a);
    client.send(webapi::kPasswordReset,
                {std::move(email), std::move(code), newPassword, client.deviceToken()}, life(),
                [this, &a, newPassword](const WebReply& r) {
                    if (r.outcome == WebOutcome::Unreadable) return;
                    if (!r.ok()) {
                        showError(r.message, 3.0f);
                        return;
                    }
                    if (!isUsername(r.body)) {
                        a.log().error("Password reset reply is not a username");
                        return;
                    }
                    core::profile::writeKey(a.prefs(), a.credentials(), "username", r.body);
                    core::profile::writeKey(a.prefs(), a.credentials(), "password", newPassword);
                    menuSession(a).firstRun = true;
                    a.loadScene(core::scene::kMenu);
                });
}

void MenuController::endSession() {
    AppContext& a = app();
    if (!a.prefs().hasKey("id")) return;
    BackendClient::of(a).send(webapi::kLogout, {a.prefs().getString("id")}, {},
                              [&a](const WebReply& r) {
                                  if (r.ok()) a.log().info("Logged Out.");
                              });
}

void MenuController::logIn() {
    AppContext& a = app();
    core::profile::writeKey(a.prefs(), a.credentials(), "username", fieldText(login_username));
    core::profile::writeKey(a.prefs(), a.credentials(), "password", fieldText(login_password));
    menuSession(a).firstRun = true;
    a.loadScene(core::scene::kMenu);
}

void MenuController::openLogin() {
    showOnly(LoginForm, true);
    hideBanner();
    click();
}

void MenuController::openRegistration() {
    showOnly(RegisterForm, true);
    click();
    hideBanner();
}

void MenuController::submitRegistration() {
    click();
    registerAccount(fieldText(register_username), fieldText(register_password),
                    fieldText(register_email), "Turkey",
                    [this](const WebReply& r) { onRegistered(r); });
}

void MenuController::onRegistered(const WebReply& reply) {
    AppContext& a = app();
    if (reply.ok()) {
        core::profile::writeKey(a.prefs(), a.credentials(), "username", reply.player->username);
        core::profile::writeKey(a.prefs(), a.credentials(), "password", reply.player->password);
        menuSession(a).firstRun = true;
        a.loadScene(core::scene::kMenu);
        return;
    }
    if (reply.outcome == WebOutcome::Unreadable) return;
    showOnly(RegisterForm, true);
    hideBanner();
    showError(reply.message, 3.0f);
}

void MenuController::openForgotPassword() {
    showOnly(ForgotPasswordScreen, true);
    click();
    hideBanner();
}

void MenuController::sendResetCode() {
    showOnly(ResetPasswordScreen, true);
    click();
    hideBanner();
    const std::string email = fieldText(forgotpass_email);
    if (email.empty()) return;
    requestResetCode(email, randomCode(random(), 111111.0f, 999999.0f));
    menuSession(app()).forgot_mail = email;
}

void MenuController::submitNewPassword() {
    const std::string code = fieldText(resetpass_phrase);
    const std::string newPassword = fieldText(resetpass_new);
    if (code.empty() || newPassword.empty()) return;
    resetPassword(menuSession(app()).forgot_mail.value_or(""), code, newPassword);
}

void MenuController::logOut() {
    click();
    AppContext& a = app();
    // Built now, while the session is still stored.
    endSession();
    core::profile::logout(a.prefs(), a.credentials());
    a.loadScene(core::scene::kMenu);
}

void MenuController::openHome() {
    if (!core::profile::isLoggedIn(app().prefs())) {
        openLogin();
        return;
    }
    showOnly(LoggedIn, true);
    click();
}

void MenuController::openProfile() {
    showOnly(ProfileScreen, true);
    click();
}

}  // namespace tiltaro::backend
