// The check of the stored login at the menu's start, and what the menu does when tiltaro-web
// cannot be reached: the stored login is forgotten only when the service itself says it is wrong;
// otherwise the menu shows what it has, says why across the top, and offers RETRY.
#include "backend/BackendClient.h"
#include "backend/MenuController.h"
#include "backend/MenuWidgets.h"
#include "core/ProfileStore.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/InputField.h"

namespace tiltaro::backend {

namespace {

// How long the loading screen waits before it offers a way out.
constexpr float kOfferCancelAfter = 3.0f;

bool saysLoginIsWrong(const WebReply& reply) {
    return reply.outcome == WebOutcome::Refused && reply.player.has_value();
}

}  // namespace

void MenuController::startLoginCheck() {
    AppContext& a = app();
    std::optional<std::string> password = core::profile::readPassword(a.credentials());
    if (!core::profile::isLoggedIn(a.prefs()) || !password) return;
    const uint64_t check = ++loginCheck_;
    checkingLogin_ = true;
    setActive(WaitingHint, false);
    setActive(WaitingCancel, false);
    invoke("OfferCancel", kOfferCancelAfter);
    checkLogin(
        a.prefs().getString("username"), *password,
        [this, check](const WebReply& r) {
            if (check == loginCheck_) onLoginChecked(r);
        },
        BackendClient::kScreenWait);
}

void MenuController::cancelWaiting() {
    if (!checkingLogin_) return;
    ++loginCheck_;
    WebReply stopped = noAnswerReply();
    stopped.message = "Stopped waiting for Tiltaro. Your account is kept on this phone.";
    onLoginChecked(stopped);
}

void MenuController::onLoginChecked(const WebReply& reply) {
    AppContext& a = app();
    checkingLogin_ = false;
    setActive(WaitingHint, false);
    setActive(WaitingCancel, false);
    if (reply.ok()) {
        menuSession(a).loginUnconfirmed = false;
        retryLogin_ = false;
        connectionBack();
        storeAccount(*reply.player);
        showLoggedInMenu();
        return;
    }
    if (saysLoginIsWrong(reply)) {
        menuSession(a).loginUnconfirmed = false;
        retryLogin_ = false;
        connectionBack();
        showOnly(LoginForm, true);
        setText(LoginMessage, reply.message);
        core::profile::forgetFailedLogin(a.prefs(), a.credentials());
        return;
    }
    loginUnconfirmed(reply);
}

// The login stands as stored; the account is not judged.
void MenuController::loginUnconfirmed(const WebReply& reply) {
    AppContext& a = app();
    menuSession(a).loginUnconfirmed = true;
    retryLogin_ = true;
    showConnectionProblem(reply.message);
    if (a.prefs().hasKey("id")) {
        showLoggedInMenu();
        return;
    }
    // Typed on this device and never checked: the form again, as it was filled.
    showOnly(LoginForm, true);
    if (InputField* name = login_username.get()) name->setText(a.prefs().getString("username"));
}

void MenuController::loginNoLongerValid() {
    showOnly(LoginForm, true);
    setText(LoginMessage, "Your password was changed on another device. Please log in again.");
}

void MenuController::showConnectionProblem(const std::string& message) {
    setText(OfflineBannerText, message);
    setActive(OfflineRetry, true);
    setActive(OfflineBanner, true);
}

// Hidden once nothing is left to retry.
void MenuController::connectionBack() {
    if (!retryLogin_ && !retryStatus_) setActive(OfflineBanner, false);
}

void MenuController::retryConnection() {
    click();
    setText(OfflineBannerText, "Trying to reach Tiltaro...");
    setActive(OfflineRetry, false);
    if (retryStatus_) fetchSystemStatus();
    if (retryLogin_) startLoginCheck();
}

}  // namespace tiltaro::backend
