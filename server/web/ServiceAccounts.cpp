// Login, registration and the password reset by mailed code.
#include <algorithm>

#include "CountryNames.h"
#include "Crypto.h"
#include "Log.h"
#include "Records.h"
#include "Service.h"
#include "Validation.h"

namespace tiltaro::web {
namespace {

const char* const kWrongLogin = "Wrong username or password.";
const char* const kResetMailReply =
    "If an account uses this e-mail address, a reset code is on its way to it.";
const char* const kWrongCode = "The reset code is wrong or has expired.";

}  // namespace

Reply Service::getUser(const Form& f) {
    const std::string& username = requiredField(f, "username");
    const std::string& password = requiredField(f, "password");
    std::string key = foldCase(username);
    if (auto wait = m_throttle.waitSeconds(key); wait > 0)
        return jsonReply(playerErrorJson("Too many failed logins for this name. Please wait " +
                                         std::to_string(wait) + " seconds and try again."));
    auto account = m_storage.accountByName(username);
    bool ok = account ? verify(account->passwordHash, password) : (verify(m_dummyHash, password), false);
    if (!ok) {
        m_throttle.recordFailure(key);
        log::info("getuser.php: failed login");
        return jsonReply(playerErrorJson(kWrongLogin));
    }
    m_throttle.recordSuccess(key);
    std::string session = newSession(account->id);
    return jsonReply(playerJson(*account, m_storage.ranks(*account), password, session));
}

Reply Service::registerAccount(const Form& f) {
    const std::string& username = requiredField(f, "username");
    const std::string& password = requiredField(f, "password");
    const std::string& email = requiredField(f, "email");
    const std::string& country = requiredField(f, "country");
    if (auto p = usernameProblem(username)) return jsonReply(playerErrorJson(*p));
    if (auto p = emailProblem(email)) return jsonReply(playerErrorJson(*p));
    if (auto p = passwordProblem(password)) return jsonReply(playerErrorJson(*p));
    if (!isCountryName(country)) return jsonReply(playerErrorJson("Please choose a country from the list."));

    const char* const nameTaken = "This username is already taken. Please choose another one.";
    const char* const emailTaken = "An account with this e-mail address already exists.";
    // Cheap checks first so that a duplicate does not cost a hash.
    if (m_storage.accountByName(username)) return jsonReply(playerErrorJson(nameTaken));
    if (m_storage.accountByEmail(email)) return jsonReply(playerErrorJson(emailTaken));

    auto newHash = hash(password);
    if (!newHash) throw std::runtime_error("password hashing failed (out of memory?)");
    std::string session = randomSessionCredential();
    auto created = m_storage.createAccount({username, email, *newHash, country}, m_settings.groupSize,
                                           secretDigest(session), m_clock());
    if (created.outcome == CreateOutcome::UsernameTaken) return jsonReply(playerErrorJson(nameTaken));
    if (created.outcome == CreateOutcome::EmailTaken) return jsonReply(playerErrorJson(emailTaken));
    auto account = m_storage.accountById(created.id);
    if (!account) throw StorageError("new account vanished");
    log::info("register.php: new account " + std::to_string(account->id));
    return jsonReply(playerJson(*account, m_storage.ranks(*account), password, session));
}

Reply Service::passResetMail(const Form& f) {
    const std::string& email = requiredField(f, "email");
    // The client's own "phrase" is not used: the code must come from us.
    std::string code = randomDigits(6);
    auto codeHash = hash(code);
    if (!codeHash) throw std::runtime_error("code hashing failed (out of memory?)");
    auto account = emailProblem(email) ? std::nullopt : m_storage.accountByEmail(email);
    if (!account) return textReply(kResetMailReply);

    std::int64_t now = m_clock();
    ResetCode stored{*codeHash, now + std::int64_t{m_settings.limits.resetCodeMinutes} * 60,
                     m_settings.limits.resetCodeTries};
    if (!m_storage.putResetCode(account->id, stored, now, now - m_settings.limits.resetMailIntervalSeconds)) {
        log::info("passresetmail.php: a code was sent moments ago, none sent now");
        return textReply(kResetMailReply);
    }
    Mail mail{account->email, "Your Tiltaro password reset code",
              "Hello " + account->username + ",\n\nyour code to set a new Tiltaro password is:\n\n    " + code +
                  "\n\nType it into the game together with your new password. The code is valid for " +
                  std::to_string(m_settings.limits.resetCodeMinutes) +
                  " minutes.\nIf you did not ask for a new password, you can ignore this mail.\n"};
    if (!m_mailer.send(mail)) log::error("passresetmail.php: the reset mail could not be sent");
    return textReply(kResetMailReply);
}

Reply Service::passResetAction(const Form& f) {
    const std::string& email = requiredField(f, "email");
    const std::string& phrase = requiredField(f, "phrase");
    const std::string& pass = requiredField(f, "pass");
    if (auto p = passwordProblem(pass)) throw HttpError{400, *p};
    bool wellFormed = phrase.size() == 6 && std::all_of(phrase.begin(), phrase.end(), [](char c) {
                          return c >= '0' && c <= '9';
                      });
    auto account = wellFormed && !emailProblem(email) ? m_storage.accountByEmail(email) : std::nullopt;
    if (!account) throw HttpError{400, kWrongCode};
    auto code = m_storage.claimResetTry(account->id, m_clock());
    if (!code || !verify(code->codeHash, phrase)) throw HttpError{400, kWrongCode};
    auto newHash = hash(pass);
    if (!newHash) throw std::runtime_error("password hashing failed (out of memory?)");
    if (!m_storage.completeReset(account->id, *newHash)) throw HttpError{400, kWrongCode};
    m_throttle.recordSuccess(foldCase(account->username));
    log::info("passresetaction.php: password reset for account " + std::to_string(account->id));
    return textReply(account->username);
}

}  // namespace tiltaro::web
