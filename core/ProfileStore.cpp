/*
 * Splits the profile between two stores: plain keys go to the preferences, the password and the
 * web session to the credential store. Reads, writes and logout all treat "password" as the
 * special key, and the stored "username" ties the two stores together.
 */
#include "core/ProfileStore.h"

#include "core/Rules.h"
#include "platform/storage/Preferences.h"

namespace tiltaro::core::profile {

bool isLoggedIn(const IPreferences& prefs) { return prefs.hasKey("username"); }

void writeKey(IPreferences& prefs, ICredentialStore& credentials, std::string_view key,
              std::string_view value) {
    if (key == "password") {
        // The credential takes the username stored at this moment, so a new name has to be written
        // before its password, as the order of kAccountKeys does.
        credentials.store({prefs.getString("username"), std::string(value)});
        return;
    }
    prefs.setString(key, value);
    if (key == "username") {
        // Keep the saved credential tied to the name it belongs to.
        if (auto c = credentials.read(); c && c->username != value)
            credentials.store({std::string(value), c->password});
    }
}

void deleteKey(IPreferences& prefs, ICredentialStore& credentials, std::string_view key) {
    if (key == "password") {
        credentials.remove();
        // The session goes with the password, so both logout and a failed login drop it too.
        credentials.removeSecret(kSessionSecret);
    } else
        prefs.deleteKey(key);
}

std::optional<AccountSession> storedAccountSession(const IPreferences& prefs,
                                                   const ICredentialStore& credentials) {
    if (!isLoggedIn(prefs) || !prefs.hasKey("id")) return std::nullopt;
    std::optional<std::string> session = credentials.readSecret(kSessionSecret);
    // An empty secret counts as no session, so a returned AccountSession never has an empty
    // session text.
    if (!session || session->empty()) return std::nullopt;
    return AccountSession{prefs.getString("id"), *session};
}

bool hasPassword(const ICredentialStore& credentials) { return credentials.read().has_value(); }

bool hasStoredLogin(const IPreferences& prefs, const ICredentialStore& credentials) {
    return isLoggedIn(prefs) && hasPassword(credentials);
}

std::optional<std::string> readPassword(const ICredentialStore& credentials) {
    if (auto c = credentials.read()) return c->password;
    return std::nullopt;
}

void logout(IPreferences& prefs, ICredentialStore& credentials) {
    for (std::string_view key : kLogoutKeys) deleteKey(prefs, credentials, key);
}

void forgetFailedLogin(IPreferences& prefs, ICredentialStore& credentials) {
    deleteKey(prefs, credentials, "username");
    deleteKey(prefs, credentials, "password");
}

void applyRatingIncrease(IPreferences& prefs, int increment) {
    if (!prefs.hasKey("rating")) return;
    // "1200" with an increment of 25 becomes "1225"; unreadable text counts as 0 and becomes "25".
    int rating = parseIntOr(prefs.getString("rating"), 0);
    prefs.setString("rating", std::to_string(rating + increment));
}

}  // namespace tiltaro::core::profile
