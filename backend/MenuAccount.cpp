// The menu's account buttons and their exchanges: login, registration, the forgotten password,
// logout, and the screens between them.
#include <algorithm>

#include "backend/BackendClient.h"
#include "backend/Countries.h"
#include "backend/FormChecks.h"
#include "backend/MenuCodes.h"
#include "backend/MenuController.h"
#include "backend/MenuWidgets.h"
#include "core/ProfileStore.h"
#include "core/ResourceNames.h"
#include "core/SceneIndex.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"

namespace tiltaro::backend {

namespace {

// A name fit to store as "username": an error page or an empty body is not one.
bool isUsername(const std::string& text) {
    // Bytes from 0x80 up pass, so a UTF-8 name is accepted, while a single line feed (0x0A)
    // anywhere refuses the whole text.
    return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, a byte such as 0xC3 is negative and would count as below 0x20; the
        // cast keeps it at 195.
        auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

}  // namespace

void MenuController::hideBanner() {
    // A scene may leave the hook unset, and calling an empty std::function throws.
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
                [this](const WebReply& r) {
                    // On the reset screen, where the player waits for the mail.
                    setText(ResetMessage, r.ok() ? r.body : "No code was sent. " + r.message);
                });
}

// The new password goes both into the request and into the callback's own copy, because the reply
// comes after the caller's string may be gone. On success the reply's body is the account's
// username, which the player never typed on this form.
void MenuController::resetPassword(std::string email, std::string code,
                                   const std::string& newPassword) {
    AppContext& a = app();
    BackendClient& client = BackendClient::of(a);
    client.send(webapi::kPasswordReset,
                {std::move(email), std::move(code), newPassword, client.deviceToken()}, life(),
                [this, &a, newPassword](const WebReply& r) {
                    // A refusal leaves the stored login as it was and keeps the player on the
                    // reset screen with the reason.
                    if (!r.ok()) {
                        setText(ResetMessage, r.message);
                        return;
                    }
                    // Tested before either key is written, so an unfit body cannot replace the
                    // stored name or leave a new password beside an old name.
                    if (!isUsername(r.body)) {
                        a.log().error("Password reset reply is not a username");
                        setText(ResetMessage, outcomeMessage(WebOutcome::Unreadable));
                        return;
                    }
                    // Both keys must be in place before the scene loads: menuStart reads the
                    // stored login to choose what it opens.
                    core::profile::writeKey(a.prefs(), a.credentials(), "username", r.body);
                    core::profile::writeKey(a.prefs(), a.credentials(), "password", newPassword);
                    // With firstRun set, menuStart checks the new login with the service instead
                    // of showing the stored profile straight away.
                    menuSession(a).firstRun = true;
                    a.loadScene(core::scene::kMenu);
                });
}

// The request needs the stored "id", so this has to run before the profile is logged out. The
// callback holds the app and not this menu, and no life token is passed, because logOut loads a
// scene right after and the reply may find the menu gone.
void MenuController::endSession() {
    AppContext& a = app();
    if (!a.prefs().hasKey("id")) return;
    BackendClient::of(a).send(webapi::kLogout, {a.prefs().getString("id")}, {},
                              [&a](const WebReply& r) {
                                  if (r.ok()) a.log().info("Logged Out.");
                              });
}

// Sends nothing itself. It stores what was typed and reloads the menu, whose menuStart then starts
// the login check.
void MenuController::logIn() {
    AppContext& a = app();
    if (auto problem = formProblem(Form::Login)) {
        showFormProblem(Form::Login, *problem);
        return;
    }
    // Another account's profile must not show under this name before its check.
    if (a.prefs().getString("username") != fieldText(login_username))
        core::profile::logout(a.prefs(), a.credentials());
    // Written after the logout above, so the name and password just typed are what the reloaded
    // menu finds.
    core::profile::writeKey(a.prefs(), a.credentials(), "username", fieldText(login_username));
    core::profile::writeKey(a.prefs(), a.credentials(), "password", fieldText(login_password));
    menuSession(a).firstRun = true;
    a.loadScene(core::scene::kMenu);
}

// Also the way in from openHome when nobody is logged in. The true takes the splash down too, so
// it cannot cover the form.
void MenuController::openLogin() {
    showOnly(LoginForm, true);
    hideBanner();
    click();
}

void MenuController::openRegistration() {
    showOnly(RegisterForm, true);
    click();
    hideBanner();
    Dropdown* picker = RegisterCountryPicker.get();
    if (!picker) return;
    // Filled on the first opening only; without this test each further opening would append the
    // whole list again.
    if (picker->options().empty()) {
        std::span<const char* const> names = countryNames();
        picker->addOptions(std::vector<std::string>(names.begin(), names.end()));
    }
    const auto& options = picker->options();
    // registerCountry holds the device region's country or the last pick. Found as the third
    // option it gives index 2; a name the list lacks gives index 0.
    auto chosen = std::find(options.begin(), options.end(), registerCountry);
    picker->setValueWithoutNotify(chosen == options.end() ? 0 : int(chosen - options.begin()));
    // Read back from the picker, so after a fall back to index 0 the country sent and the flag
    // still match what the picker shows.
    chooseRegisterCountry(picker->selectedText());
}

// The stored name is what submitRegistration sends, so it is set even in a scene without a flag
// image.
void MenuController::chooseRegisterCountry(const std::string& country) {
    registerCountry = country;
    if (Image* flag = RegisterCountryFlag.get()) flag->setSprite(core::flagResource(country));
}

void MenuController::submitRegistration() {
    click();
    if (auto problem = formProblem(Form::Register)) {
        showFormProblem(Form::Register, *problem);
        return;
    }
    // Set only once the form has passed, and replaced by onRegistered if the service refuses.
    setText(RegisterMessage, "Creating your account...");
    registerAccount(fieldText(register_username), fieldText(register_password),
                    fieldText(register_email), registerCountry,
                    [this](const WebReply& r) { onRegistered(r); });
}

void MenuController::onRegistered(const WebReply& reply) {
    AppContext& a = app();
    if (reply.ok()) {
        // Taken from the reply and not from the fields, which the player can edit while the
        // request runs. The player record is read only after ok().
        core::profile::writeKey(a.prefs(), a.credentials(), "username", reply.player->username);
        core::profile::writeKey(a.prefs(), a.credentials(), "password", reply.player->password);
        menuSession(a).firstRun = true;
        a.loadScene(core::scene::kMenu);
        return;
    }
    // The player may have opened another screen while waiting, so the form comes back to the front
    // before its message is set.
    showOnly(RegisterForm, true);
    hideBanner();
    setText(RegisterMessage, reply.message);
}

void MenuController::openForgotPassword() {
    showOnly(ForgotPasswordScreen, true);
    click();
    hideBanner();
}

void MenuController::sendResetCode() {
    click();
    if (auto problem = formProblem(Form::Forgot)) {
        showFormProblem(Form::Forgot, *problem);
        return;
    }
    const std::string email = fieldText(forgotpass_email);
    // Both ends have six digits, so the code has six as well and never starts with a zero.
    requestResetCode(email, randomCode(random(), 111111.0f, 999999.0f));
    // Kept before the next call, which reads it to fill in the address on the reset screen.
    menuSession(app()).forgot_mail = email;
    // Opened without waiting for the mail request; its reply writes to this screen's message when
    // it comes.
    openResetWithCode();
}

void MenuController::openResetWithCode() {
    showOnly(ResetPasswordScreen, true);
    hideBanner();
    setText(ResetMessage, "");
    // The address the code went to; after a restart the player types it again.
    std::string email = menuSession(app()).forgot_mail.value_or(fieldText(forgotpass_email));
    // Only an empty field is filled, so an address the player has already typed stays.
    if (InputField* f = resetpass_email.get(); f && f->text.empty()) f->setText(email);
}

void MenuController::submitNewPassword() {
    click();
    if (auto problem = formProblem(Form::Reset)) {
        showFormProblem(Form::Reset, *problem);
        return;
    }
    setText(ResetMessage, "Setting your new password...");
    resetPassword(fieldText(resetpass_email), fieldText(resetpass_phrase),
                  fieldText(resetpass_new));
}

// Reads the fields and changes nothing; no value means the form may be sent. The submit methods
// use it before sending, and formEdited uses it again while the player types.
std::optional<std::string> MenuController::formProblem(Form form) const {
    // The checks have all run by the time the list is built; this only picks the first problem in
    // list order. A bad username together with a bad email reports the username alone.
    auto first = [](std::initializer_list<std::optional<std::string>> checks) {
        for (const auto& c : checks)
            if (c) return c;
        return std::optional<std::string>();
    };
    switch (form) {
        case Form::Login:
            // Login asks only for filled fields. The rules for new names and passwords are left to
            // registration and reset.
            if (fieldText(login_username).empty() || fieldText(login_password).empty())
                return std::string("Type your username and your password.");
            return std::nullopt;
        case Form::Register:
            return first({usernameProblem(fieldText(register_username)),
                          passwordProblem(fieldText(register_password)),
                          emailProblem(fieldText(register_email))});
        case Form::Forgot: return emailProblem(fieldText(forgotpass_email));
        case Form::Reset:
            return first({emailProblem(fieldText(resetpass_email)),
                          resetCodeProblem(fieldText(resetpass_phrase)),
                          passwordProblem(fieldText(resetpass_new))});
    }
    // Reached only by a value outside the enum, since each form returns above.
    return std::nullopt;
}

SceneRef<Text>& MenuController::formMessage(Form form) {
    switch (form) {
        case Form::Login: return LoginMessage;
        case Form::Register: return RegisterMessage;
        case Form::Forgot: return ForgotMessage;
        case Form::Reset: return ResetMessage;
    }
    return LoginMessage;
}

// The flag tells formEdited that this message came from a check and not from the service. The
// form's number is the index, Login 0 to Reset 3, so a fifth form needs a longer checkShown_.
void MenuController::showFormProblem(Form form, const std::string& problem) {
    setText(formMessage(form), problem);
    checkShown_[static_cast<int>(form)] = true;
}

// A check's problem follows the typing until it is fixed; the service's message goes at the first
// change.
void MenuController::formEdited(Form form) {
    // A reference, so the assignment at the end updates the form's stored flag.
    bool& checking = checkShown_[static_cast<int>(form)];
    // The checks run again only after a failed submit; a player filling in a fresh form is not
    // corrected halfway through a word.
    std::optional<std::string> problem = checking ? formProblem(form) : std::nullopt;
    setText(formMessage(form), problem.value_or(""));
    // Once the problem is fixed the flag drops. If a short password is lengthened and then
    // shortened again, no message returns until the next submit.
    checking = problem.has_value();
}

void MenuController::logOut() {
    click();
    AppContext& a = app();
    // Built now, while the session is still stored.
    endSession();
    core::profile::logout(a.prefs(), a.credentials());
    // The reload runs menuStart again, which opens the guest screen when no login is stored.
    a.loadScene(core::scene::kMenu);
}

void MenuController::openHome() {
    if (!core::profile::isLoggedIn(app().prefs())) {
        // openLogin plays the click itself, so this path returns before the one below and the
        // sound is heard once.
        openLogin();
        return;
    }
    showOnly(LoggedIn, true);
    click();
}

// Only switches screens; the labels were filled by showLoggedInMenu.
void MenuController::openProfile() {
    showOnly(ProfileScreen, true);
    click();
}

}  // namespace tiltaro::backend
