// The forgotten-password exchanges: the mail request's status line, and the reset that saves the
// new credentials and restarts the menu with a login check.
#include <gtest/gtest.h>

#include <functional>

#include "core/ProfileStore.h"
#include "tests/backend/FakeBackend.h"

namespace tiltaro::testing {
namespace {

// The reset screen says what came of the mail, and keeps saying it while the player waits for it.
TEST(PasswordResetTest, TheMailReplyOrItsFailureStaysOnTheResetScreen) {
    // How the mail request ends and the full line the reset screen must then show. The "portal"
    // row is a successful HTTP answer with a web page as its body, so the status alone does not
    // make it a sent mail.
    struct Case {
        const char* name;
        std::function<void(FakeHttpClient&)> answer;
        std::string message;
    } cases[] = {
        {"sent", [](FakeHttpClient& f) { f.answerOk(0, "A code is on its way."); },
         "A code is on its way."},
        {"busy", [](FakeHttpClient& f) { f.answerHttpError(0, 503); },
         "No code was sent. " + backend::outcomeMessage(backend::WebOutcome::Busy)},
        {"portal", [](FakeHttpClient& f) { f.answerOk(0, "<html>Hotel Wi-Fi</html>"); },
         "No code was sent. " + backend::outcomeMessage(backend::WebOutcome::Unreadable)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBackend b;
        b->menu->requestResetCode("ann@example.org", "123456");
        c.answer(*b.fake);
        // Runs many frames rather than one, so a message that is hidden after a delay would be
        // caught.
        b->tick(600);
        EXPECT_EQ(b->resetMessage->text, c.message);
        // The outcome belongs to the reset screen's own line, so the general error line must stay
        // inactive, also on failure.
        EXPECT_FALSE(b->errorLine->gameObject().activeSelf());
    }
}

// Showing a new line does not cancel the hide that an earlier one has pending. The first line's
// one second runs out within the 33 frames after the second call, and the line goes dark although
// the second text asked for three seconds.
TEST(PasswordResetTest, AnEarlierHideAlsoHidesALaterLine) {
    FakeBackend b;
    b->menu->showError("first", 1.0f);
    b->tick(30);
    b->menu->showError("second", 3.0f);
    b->tick(33);
    EXPECT_EQ(BackendApp::shown(b->errorLine), std::nullopt);
}

TEST(PasswordResetTest, AcceptedResetSavesNameAndNewPassword) {
    FakeBackend b;
    // Removes the stored name first, so that "bob" below can only have come from the reply. The
    // caller passes just an email address, and the body of the reply is the username.
    b->prefs->deleteKey("username");
    b->menu->resetPassword("bob@example.org", "654321", "n3w-pass");
    b.fake->answerOk(0, "bob");
    b->tick();
    EXPECT_EQ(b->prefs->getString("username"), "bob");
    auto credential = b->credentials->read();
    // Stops the test here if nothing was stored, since the next lines dereference the optional.
    ASSERT_TRUE(credential);
    EXPECT_EQ(credential->username, "bob");
    EXPECT_EQ(credential->password, "n3w-pass");
    // The menu starts again and checks the new login.
    EXPECT_EQ(b->app.activeSceneIndex(), 0);
    // Request 0 is the reset itself and the last of the three is the login check made by the
    // restarted menu. Its name and password show that it uses the credentials just saved.
    ASSERT_EQ(b.fake->requests().size(), 3u);
    EXPECT_TRUE(b.fake->requests()[2].url.ends_with("getuser.php"));
    EXPECT_EQ(b.fake->requests()[2].field("username"), "bob");
    EXPECT_EQ(b.fake->requests()[2].field("password"), "n3w-pass");
}

TEST(PasswordResetTest, RefusedResetShowsTheErrorLineAndChangesNothing) {
    FakeBackend b;
    b->credentials->store({"ann", "old-pass"});
    // Cleared beforehand so that the check after the reply can tell whether the refused reset
    // touched the menu session.
    backend::menuSession(b->app).firstRun = false;
    b->menu->resetPassword("ann@example.org", "000000", "n3w-pass");
    // The service's own reason, not the status line, and it stays.
    b.fake->answerHttpError(0, 400, {}, "The reset code is wrong or has expired.");
    b->tick(600);
    EXPECT_EQ(b->prefs->getString("username"), "ann");
    // The new password is sent with the request but may replace the stored one only after the
    // service accepts it.
    EXPECT_EQ(core::profile::readPassword(*b->credentials), "old-pass");
    EXPECT_FALSE(backend::menuSession(b->app).firstRun);
    EXPECT_EQ(b->resetMessage->text, "The reset code is wrong or has expired.");
}

TEST(PasswordResetTest, ReplyThatIsNoUsernameIsLoggedAndStoresNothing) {
    // Both bodies come with a successful HTTP status. An empty body or a web page is still no
    // username, so it must not overwrite the stored name or password.
    for (const char* body : {"", "<html>\n<body>Bad Gateway</body>\n</html>"}) {
        SCOPED_TRACE(body);
        FakeBackend b;
        b->credentials->store({"ann", "old-pass"});
        backend::menuSession(b->app).firstRun = false;
        b->menu->resetPassword("ann@example.org", "654321", "n3w-pass");
        b.fake->answerOk(0, body);
        b->tick();
        EXPECT_EQ(b->prefs->getString("username"), "ann");
        EXPECT_EQ(core::profile::readPassword(*b->credentials), "old-pass");
        EXPECT_FALSE(backend::menuSession(b->app).firstRun);
        EXPECT_EQ(b->resetMessage->text, backend::outcomeMessage(backend::WebOutcome::Unreadable));
        EXPECT_EQ(b->errorCount(), 1u);
    }
}

}  // namespace
}  // namespace tiltaro::testing
