// Profile edits, the account flags and the two public records.
#include "CountryNames.h"
#include "Crypto.h"
#include "Records.h"
#include "Service.h"
#include "Validation.h"

namespace tiltaro::web {

Reply Service::changePassword(const Form& f) {
    const std::string& pass = requiredField(f, "pass");
    std::int64_t id = authorisedPlayer(f, "id");
    if (auto p = passwordProblem(pass)) throw HttpError{400, *p};
    auto newHash = hash(pass);
    if (!newHash) throw std::runtime_error("password hashing failed (out of memory?)");
    // Other devices must log in again; this one keeps its session.
    if (!m_storage.setPassword(id, *newHash, secretDigest(f.at("session")))) throw HttpError{400, "unknown player"};
    return textReply("Your password has been changed.");
}

Reply Service::changeSkin(const Form& f) {
    const std::string& skin = requiredField(f, "skin");
    std::int64_t id = authorisedPlayer(f, "id");
    auto n = parseInteger(skin, 1, 4);
    if (!n || skin.size() != 1) throw HttpError{400, "skin must be 1, 2, 3 or 4"};
    if (!m_storage.setSkin(id, static_cast<int>(*n))) throw HttpError{400, "unknown player"};
    return textReply("Skin Set");
}

Reply Service::getSkin(const Form& f) {
    std::int64_t id = authorisedPlayer(f, "id");
    auto account = m_storage.accountById(id);
    if (!account || account->skincolor < 1 || account->skincolor > 4) return textReply("A problem occured");
    return textReply(std::to_string(account->skincolor));
}

Reply Service::changeCountry(const Form& f) {
    const std::string& country = requiredField(f, "country");
    std::int64_t id = authorisedPlayer(f, "id");
    if (!isCountryName(country)) throw HttpError{400, "unknown country"};
    if (!m_storage.setCountry(id, country)) throw HttpError{400, "unknown player"};
    return textReply("Country Set");
}

Reply Service::setFlag(const Form& f, PlayerFlag flag) {
    std::int64_t id = authorisedPlayer(f, "playerid");
    if (!m_storage.setFlag(id, flag)) throw HttpError{400, "unknown player"};
    return textReply("OK");
}

Reply Service::setMatchTutored(const Form& f) { return setFlag(f, PlayerFlag::MatchTutored); }
Reply Service::setTutored(const Form& f) { return setFlag(f, PlayerFlag::Tutored); }
Reply Service::setRated(const Form& f) { return setFlag(f, PlayerFlag::AskedToRate); }

Reply Service::getSystemVars(const Form&) {
    auto now = std::chrono::steady_clock::now();
    auto ttl = std::chrono::milliseconds(m_settings.limits.switchesCacheMillis);
    {
        std::lock_guard lock(m_switchesMutex);
        if (!m_switchesReply.empty() && now - m_switchesAt < ttl) return jsonReply(m_switchesReply);
    }
    std::string body = systemStatusJson(m_storage.switches());
    std::lock_guard lock(m_switchesMutex);
    m_switchesReply = body;
    m_switchesAt = now;
    return jsonReply(std::move(body));
}
Reply Service::versionCheck(const Form&) { return jsonReply(versionsJson(m_storage.versions())); }

}  // namespace tiltaro::web
