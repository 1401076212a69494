// The local profile: fixed keys in the stored preferences, and the account password in the
// protected credential store. Classes read and write the keys directly; these helpers hold the
// lists and the few rules that several screens share.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tiltaro {
class IPreferences;
class ICredentialStore;
}  // namespace tiltaro

namespace tiltaro::core::profile {

// Account keys in the order the login check writes them ("password" goes to the credential store,
// "level" is computed from "rating").
inline constexpr std::array<std::string_view, 23> kAccountKeys = {
    "id",          "username",       "password",        "country",        "email",      "scored",
    "received",    "rating",         "matches",         "wins",           "losses",     "league",
    "league_type", "league_ranking", "country_ranking", "global_ranking", "skincolor",  "winstreak",
    "losestreak",  "tutored",        "matchtutored",    "level",          "askedtorate"};

// Keys removed on logout, in order; "tutored", "matchtutored" and "askedtorate" stay.
inline constexpr std::array<std::string_view, 20> kLogoutKeys = {
    "id",          "username",       "password",        "country",        "email",     "scored",
    "received",    "rating",         "matches",         "wins",           "losses",    "league",
    "league_type", "league_ranking", "country_ranking", "global_ranking", "skincolor", "winstreak",
    "losestreak",  "level"};

// Name of the web service's session credential in the credential store; it goes with the password.
inline constexpr const char* kSessionSecret = "session";

// The presence of "username" means an account is logged in.
bool isLoggedIn(const IPreferences& prefs);

// Writes one key, sending "password" to the credential store tied to the stored username.
void writeKey(IPreferences& prefs, ICredentialStore& credentials, std::string_view key,
              std::string_view value);
void deleteKey(IPreferences& prefs, ICredentialStore& credentials, std::string_view key);

// A logged-in player's account id and web session, which the game hands to the room service;
// none for a guest or before the first login has stored a session.
struct AccountSession {
    std::string playerId;
    std::string session;
};
std::optional<AccountSession> storedAccountSession(const IPreferences& prefs,
                                                   const ICredentialStore& credentials);

bool hasPassword(const ICredentialStore& credentials);
// A login the menu can check at the next start: a stored name with its password.
bool hasStoredLogin(const IPreferences& prefs, const ICredentialStore& credentials);
std::optional<std::string> readPassword(const ICredentialStore& credentials);

void logout(IPreferences& prefs, ICredentialStore& credentials);
// A failed login check forgets only the name and the password.
void forgetFailedLogin(IPreferences& prefs, ICredentialStore& credentials);
// After a successful rating increase: adds the increment only when "rating" is stored.
void applyRatingIncrease(IPreferences& prefs, int increment);

}  // namespace tiltaro::core::profile
