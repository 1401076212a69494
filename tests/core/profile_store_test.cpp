/*
 * Checks which stored values make up a logged-in player and which of them survive a logout or a
 * failed login. Account data is spread over two stores, preferences for ordinary keys and the
 * credential store for the password and session, and the profile functions must keep both in step.
 * The fixture gives each test two empty stores, and logIn() fills them through the same writeKey()
 * the tests examine.
 */
#include <gtest/gtest.h>

#include "MapStores.h"
#include "core/ProfileStore.h"

namespace tiltaro::core::profile {
namespace {

struct Profile : ::testing::Test {
    testing::MapPreferences prefs;
    testing::MapCredentials creds;

    void logIn(const std::string& name) {
        for (std::string_view key : kAccountKeys)
            writeKey(prefs, creds, key, std::string(key) + "-" + name);
        // Written last so that the credential ends with the bare name: for "ada" it holds the
        // username "ada" and the password "password-ada".
        writeKey(prefs, creds, "username", name);
    }
};

TEST_F(Profile, PasswordLivesInTheCredentialStoreWithItsName) {
    logIn("ada");
    EXPECT_FALSE(prefs.hasKey("password"));
    ASSERT_TRUE(creds.credential.has_value());
    EXPECT_EQ(creds.credential->username, "ada");
    EXPECT_EQ(creds.credential->password, "password-ada");
    EXPECT_TRUE(hasPassword(creds));
    EXPECT_TRUE(isLoggedIn(prefs));
}

TEST_F(Profile, LogoutKeepsTutorialAndRatingPromptFlagsAndDeviceKeys) {
    logIn("ada");
    // logIn() does not supply a session for these checks, so it is stored separately.
    creds.storeSecret(kSessionSecret, "s3cr3t");
    prefs.setString("guestname", "Guest_17");
    prefs.setInt("cachedwins", 2);
    prefs.setString("randomHostJoin", "random");
    logout(prefs, creds);

    EXPECT_FALSE(isLoggedIn(prefs));
    EXPECT_FALSE(hasPassword(creds));
    EXPECT_FALSE(creds.readSecret(kSessionSecret)) << "the session goes with the password";
    for (std::string_view key : kLogoutKeys) EXPECT_FALSE(prefs.hasKey(key)) << key;
    for (const char* kept :
         {"tutored", "matchtutored", "askedtorate", "guestname", "randomHostJoin"})
        EXPECT_TRUE(prefs.hasKey(kept)) << kept;
    // Read as a number, since this key was stored as an integer and hasKey() would not show a
    // changed value.
    EXPECT_EQ(prefs.getInt("cachedwins"), 2);
}

TEST_F(Profile, FailedLoginForgetsOnlyNameAndPassword) {
    logIn("ada");
    forgetFailedLogin(prefs, creds);
    EXPECT_FALSE(prefs.hasKey("username"));
    EXPECT_FALSE(hasPassword(creds));
    // Account details stay in place, so a leftover id alone must not be taken for a logged-in
    // player.
    for (const char* kept : {"id", "rating", "league_type", "winstreak", "level"})
        EXPECT_TRUE(prefs.hasKey(kept)) << kept;
}

TEST_F(Profile, OnlyALoggedInPlayerWithASessionHasOneForTheRoomService) {
    EXPECT_FALSE(storedAccountSession(prefs, creds)) << "guest";
    prefs.setString("id", "12");
    creds.storeSecret(kSessionSecret, "s3cr3t");
    EXPECT_FALSE(storedAccountSession(prefs, creds))
        << "an id left from an account that logged out";
    logIn("ada");
    // logIn() has just overwritten the id with "id-ada", so the expected value is set again.
    prefs.setString("id", "12");
    auto a = storedAccountSession(prefs, creds);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->playerId, "12");
    EXPECT_EQ(a->session, "s3cr3t");
    creds.removeSecret(kSessionSecret);
    EXPECT_FALSE(storedAccountSession(prefs, creds)) << "no session stored yet";
}

TEST_F(Profile, RatingIncreaseNeedsAStoredRating) {
    applyRatingIncrease(prefs, 10);
    // Without a stored rating the increase is dropped; it must not create one that starts at 10. A
    // stored rating is decimal text, so "398" plus 5 becomes "403".
    EXPECT_FALSE(prefs.hasKey("rating"));
    prefs.setString("rating", "398");
    applyRatingIncrease(prefs, 5);
    EXPECT_EQ(prefs.getString("rating"), "403");
}

}  // namespace
}  // namespace tiltaro::core::profile
