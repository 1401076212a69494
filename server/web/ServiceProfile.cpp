// Profile edits, the account flags and the two public records.
#include "CountryNames.h"
#include "Crypto.h"
#include "Records.h"
#include "Service.h"
#include "Validation.h"

namespace tiltaro::web {

Reply Service::changePassword(const ServiceRequest& r) {
    const Form& f = r.form;
    const std::string& pass = requiredField(f, "pass");
    std::int64_t id = authorisedPlayer(f, "id");
    // The rules are checked before hashing, so a password that will be refused does not cost a
    // hash, which is slow on purpose.
    if (auto p = passwordProblem(pass)) throw HttpError{400, *p};
    std::string newHash = hash(pass, r, true);
    // Other devices must log in again; this one keeps its session.
    if (!m_storage.setPassword(id, newHash, secretDigest(f.at("session"))))
        throw HttpError{400, "unknown player"};
    return textReply("Your password has been changed.");
}

Reply Service::changeSkin(const ServiceRequest& r) {
    const Form& f = r.form;
    const std::string& skin = requiredField(f, "skin");
    std::int64_t id = authorisedPlayer(f, "id");
    auto n = parseInteger(skin, 1, 4);
    // The length test leaves just the single digits, so a longer spelling such as 03 is refused
    // whatever parseInteger makes of it.
    if (!n || skin.size() != 1) throw HttpError{400, "skin must be 1, 2, 3 or 4"};
    if (!m_storage.setSkin(id, static_cast<int>(*n))) throw HttpError{400, "unknown player"};
    return textReply("Skin Set");
}

Reply Service::getSkin(const ServiceRequest& r) {
    const Form& f = r.form;
    std::int64_t id = authorisedPlayer(f, "id");
    auto account = m_storage.accountById(id);
    // The missing account must be tested first, as the other two tests read through it. A stored
    // skin outside 1 to 4 gets the same text, sent as an ordinary reply and not as an HttpError.
    if (!account || account->skincolor < 1 || account->skincolor > 4)
        return textReply("A problem occured");
    return textReply(std::to_string(account->skincolor));
}

Reply Service::changeCountry(const ServiceRequest& r) {
    const Form& f = r.form;
    const std::string& country = requiredField(f, "country");
    std::int64_t id = authorisedPlayer(f, "id");
    if (!isCountryName(country)) throw HttpError{400, "unknown country"};
    if (!m_storage.setCountry(id, country)) throw HttpError{400, "unknown player"};
    return textReply("Country Set");
}

// Shared by the three flag pages below. The request carries no value, so a call can only name
// which flag to set.
Reply Service::setFlag(const Form& f, PlayerFlag flag) {
    std::int64_t id = authorisedPlayer(f, "playerid");
    if (!m_storage.setFlag(id, flag)) throw HttpError{400, "unknown player"};
    return textReply("OK");
}

Reply Service::setMatchTutored(const ServiceRequest& r) {
    return setFlag(r.form, PlayerFlag::MatchTutored);
}
Reply Service::setTutored(const ServiceRequest& r) { return setFlag(r.form, PlayerFlag::Tutored); }
Reply Service::setRated(const ServiceRequest& r) {
    return setFlag(r.form, PlayerFlag::AskedToRate);
}

// Answers from the body that getSystemVars left behind, without touching the storage. An empty
// body means nothing was kept yet. With 2000 ms set, a body aged 1999 ms is used and one aged 2000
// ms is not; with 0 there is never a hit.
std::optional<Reply> Service::cachedSwitches() {
    auto ttl = std::chrono::milliseconds(m_settings.limits.switchesCacheMillis);
    std::lock_guard lock(m_switchesMutex);
    if (!m_switchesReply.empty() && std::chrono::steady_clock::now() - m_switchesAt < ttl)
        return jsonReply(m_switchesReply);
    return std::nullopt;
}

Reply Service::getSystemVars(const ServiceRequest&) {
    // Taken before the storage is read, so a slow read counts towards the age of the reply and
    // cannot make it look fresher than its data.
    auto now = std::chrono::steady_clock::now();
    std::string body = systemStatusJson(m_storage.switches());
    // Locked only after the storage call, so cachedSwitches does not wait for the database. Body
    // and time change under one lock, which keeps them a matching pair.
    std::lock_guard lock(m_switchesMutex);
    m_switchesReply = body;
    m_switchesAt = now;
    return jsonReply(std::move(body));
}

Reply Service::versionCheck(const ServiceRequest&) {
    return jsonReply(versionsJson(m_storage.versions()));
}

}  // namespace tiltaro::web
