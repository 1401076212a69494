// Login, registration, logout and the password reset by mailed code.
#include <algorithm>

#include "AddressPrefix.h"
#include "CountryNames.h"
#include "Crypto.h"
#include "Log.h"
#include "Records.h"
#include "Service.h"
#include "Validation.h"

namespace tiltaro::web {
namespace {

// One sentence for an unknown name and a wrong password, so that the reply does not tell which
// names exist.
const char* const kWrongLogin = "Wrong username or password.";
const char* const kTaken = "This username or e-mail address is already taken.";
// Sent whether or not a mail goes out; the log tells the cases apart.
const char* const kResetMailReply =
    "If an account uses this e-mail address, a reset code is on its way to it.";
const char* const kWrongCode = "The reset code is wrong or has expired.";

}  // namespace

Reply Service::getUser(const ServiceRequest& r) {
    const Form& f = r.form;
    const std::string& username = requiredField(f, "username");
    const std::string& password = requiredField(f, "password");
    std::int64_t now = m_clock();
    auto account = m_storage.accountByName(username);
    LoginOrigin origin{r.clientAddress, account ? knownDevice(f, account->id) : std::string()};
    // 429, not a refused player record: the game keeps the stored login and tries again later.
    if (auto wait = m_throttle.waitSeconds(origin, username, now); wait > 0)
        return Reply{429, "Too many failed logins. Please wait " + std::to_string(wait) +
                              " seconds and try again."};
    bool known = !origin.knownDevice.empty();
    bool ok = account ? verify(account->passwordHash, password, r, known)
                      : (verify(m_dummyHash, password, r, false), false);
    if (!ok) {
        m_throttle.recordFailure(origin, username, now);
        log::info("getuser.php: failed login");
        return jsonReply(playerErrorJson(kWrongLogin));
    }
    m_throttle.recordSuccess(origin, username);
    std::string session = newSession(account->id);
    std::string device = rememberDevice(f, account->id);
    return jsonReply(playerJson(*account, m_ranks.ranks(*account), password, session, device));
}

Reply Service::registerAccount(const ServiceRequest& r) {
    const Form& f = r.form;
    const std::string& username = requiredField(f, "username");
    const std::string& password = requiredField(f, "password");
    const std::string& email = requiredField(f, "email");
    const std::string& country = requiredField(f, "country");
    if (auto p = usernameProblem(username)) return jsonReply(playerErrorJson(*p));
    if (auto p = emailProblem(email)) return jsonReply(playerErrorJson(*p));
    if (auto p = passwordProblem(password)) return jsonReply(playerErrorJson(*p));
    if (!isCountryName(country))
        return jsonReply(playerErrorJson("Please choose a country from the list."));

    // Every try counts, taken or not, so the answer cannot be asked at scale.
    const auto& l = m_settings.limits;
    std::vector<std::pair<std::string, FailureRule>> tries = {
        {"g:" + r.clientAddress, {l.registerTriesPerAddress, 3600, 86400, 86400}},
        {"gx:" + addressPrefix(r.clientAddress), {l.registerTriesPerPrefix, 3600, 86400, 86400}}};
    std::int64_t now = m_clock();
    if (std::int64_t until = m_storage.blockedUntil({tries[0].first, tries[1].first}); until > now)
        return jsonReply(
            playerErrorJson("Too many sign-ups from your network. Please try again in " +
                            std::to_string((until - now + 59) / 60) + " minutes."));
    m_storage.countFailure(tries, now);

    // Hashed before the look-up, so that a taken name or address answers no sooner.
    std::string newHash = hash(password, r, false);
    if (m_storage.accountByName(username) || m_storage.accountByEmail(email))
        return jsonReply(playerErrorJson(kTaken));
    std::string session = randomSessionCredential();
    auto created = m_storage.createAccount({username, email, newHash, country},
                                           m_settings.groupSize, secretDigest(session), now);
    if (created.outcome != CreateOutcome::Created) return jsonReply(playerErrorJson(kTaken));
    auto account = m_storage.accountById(created.id);
    if (!account) throw StorageError("new account vanished");
    log::info("register.php: new account " + std::to_string(account->id));
    std::string device = rememberDevice(f, account->id);
    return jsonReply(playerJson(*account, m_ranks.ranks(*account), password, session, device));
}

Reply Service::logout(const ServiceRequest& r) {
    std::int64_t id = authorisedPlayer(r.form, "playerid");
    // Ends the session that sent the request. at() is safe because authorisedPlayer has found the
    // field.
    m_storage.endSession(id, secretDigest(r.form.at("session")));
    return textReply("Logged Out");
}

// A short-lived signed proof of the account for the room service, which checks it offline.
Reply Service::roomProof(const ServiceRequest& r) {
    std::int64_t id = authorisedPlayer(r.form, "playerid");
    if (!m_roomProofs) throw HttpError{503, "room proofs are not enabled on this service"};
    std::int64_t now = m_clock();
    std::int64_t expires = now + m_settings.limits.roomProofSeconds;
    return jsonReply("{\"proof\":\"" + m_roomProofs->proof(id, now, expires) +
                     "\",\"expires_at\":" + std::to_string(expires) + "}");
}

Reply Service::passResetMail(const ServiceRequest& r) {
    const std::string& email = requiredField(r.form, "email");
    // The client's own "phrase" is not used: the code must come from us.
    std::string code = randomDigits(6);
    std::string codeHash = hash(code, r, false);
    auto account = emailProblem(email) ? std::nullopt : m_storage.accountByEmail(email);
    if (!account) return textReply(kResetMailReply);

    // The newest code replaces the old one, so whoever burnt the last code with wrong guesses
    // cannot keep the owner from a working one. Only a code just sent and not yet tried stays:
    // the owner has that one already.
    std::int64_t now = m_clock();
    ResetCode stored{codeHash, now + std::int64_t{m_settings.limits.resetCodeMinutes} * 60,
                     m_settings.limits.resetCodeTries};
    if (!m_storage.putResetCode(account->id, stored, now,
                                now - m_settings.limits.resetMailIntervalSeconds)) {
        log::info("passresetmail.php: an untried code was sent moments ago, none sent now");
        return textReply(kResetMailReply);
    }
    Mail mail{
        account->email, "Your Tiltaro password reset code",
        "Hello " + account->username + ",\n\nyour code to set a new Tiltaro password is:\n\n    " +
            code +
            "\n\nType it into the game together with your new password. The code is valid for " +
            std::to_string(m_settings.limits.resetCodeMinutes) +
            " minutes.\nIf you did not ask for a new password, you can ignore this mail.\n"};
    if (!m_mailer.send(mail)) log::error("passresetmail.php: the reset mail could not be sent");
    return textReply(kResetMailReply);
}

// Wrong codes count per e-mail address and client address, per client address and per prefix
// over all accounts, and per e-mail address over all clients (that one, a day's ceiling against
// guessing from very many networks, never holds back a device the account knows). Keyed by
// the typed e-mail address, so that they behave alike whether or not it has an account.
std::vector<std::pair<std::string, FailureRule>> Service::resetKeys(
    const std::string& email, const std::string& address, const std::string& knownDevice) const {
    const auto& l = m_settings.limits;
    constexpr std::int64_t kHour = 3600, kDay = 86400;
    if (!knownDevice.empty()) return {{"rd:" + knownDevice, {l.resetCodeTries, kHour, kDay, kDay}}};
    std::string mail = foldCase(email);
    return {{"rp:" + mail + "|" + address, {l.resetFailuresPerAccountAndAddress, 600, kDay, kDay}},
            {"ra:" + address, {l.resetFailuresPerAddress, kHour, kDay, kDay}},
            {"rx:" + addressPrefix(address), {l.resetFailuresPerPrefix, kHour, kDay, kDay}},
            {"r:" + mail, {l.resetFailuresPerDay, kDay, kDay, kDay}}};
}

// Every refusal of a code costs the same one hash, so the answer's timing says nothing
// about whether the address has an account or a code.
Reply Service::passResetAction(const ServiceRequest& r) {
    const Form& f = r.form;
    const std::string& email = requiredField(f, "email");
    const std::string& phrase = requiredField(f, "phrase");
    const std::string& pass = requiredField(f, "pass");
    if (auto p = passwordProblem(pass)) throw HttpError{400, *p};
    if (emailProblem(email)) throw HttpError{400, kWrongCode};
    bool wellFormed = phrase.size() == 6 && std::all_of(phrase.begin(), phrase.end(), [](char c) {
                          return c >= '0' && c <= '9';
                      });
    std::int64_t now = m_clock();
    auto account = m_storage.accountByEmail(email);
    std::string device = account ? knownDevice(f, account->id) : "";
    auto keys = resetKeys(email, r.clientAddress, device);
    std::vector<std::string> names;
    names.reserve(keys.size());
    for (const auto& k : keys) names.push_back(k.first);
    if (std::int64_t until = m_storage.blockedUntil(names); until > now)
        throw HttpError{429, "Too many wrong reset codes. Please try again in " +
                                 std::to_string((until - now + 59) / 60) + " minutes."};
    auto code = account && wellFormed ? m_storage.claimResetTry(account->id, now) : std::nullopt;
    if (!code || !verify(code->codeHash, phrase, r, !device.empty())) {
        if (!code) verify(m_dummyHash, phrase, r, !device.empty());
        if (m_storage.countFailure(keys, now) > now && account)
            log::warning("passresetaction.php: wrong reset codes for account " +
                         std::to_string(account->id) + "; that client waits");
        throw HttpError{400, kWrongCode};
    }
    std::string newHash = hash(pass, r, !device.empty());
    if (!m_storage.completeReset(account->id, newHash)) throw HttpError{400, kWrongCode};
    m_storage.clearFailures({keys.front().first});
    m_throttle.recordSuccess({r.clientAddress, {}}, account->username);
    // Whoever could read the mail is the owner: a device token it brought becomes known.
    if (f.count("device")) rememberDevice(f, account->id);
    log::info("passresetaction.php: password reset for account " + std::to_string(account->id));
    return textReply(account->username);
}

}  // namespace tiltaro::web
