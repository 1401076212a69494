// The forgotten-password exchanges: the mail request's status line, and the reset that saves the
// new credentials and restarts the menu with a login check.
#include <gtest/gtest.h>

#include "core/ProfileStore.h"
#include "tests/backend/FakeBackend.h"

namespace tiltaro::testing {
namespace {

// Ticks until just before and just after `seconds` from now; the line is shown, then gone.
void expectShownFor(BackendApp& b, const Text* line, const std::string& text, float seconds) {
    const double from = b.app.time().time;
    while (b.app.time().time - from < seconds - 0.05) {
        ASSERT_EQ(BackendApp::shown(line), text) << "at " << b.app.time().time - from;
        b.tick();
    }
    b.tick(6);
    EXPECT_EQ(BackendApp::shown(line), std::nullopt);
    EXPECT_EQ(line->text, "");
}

TEST(PasswordResetTest, MailReplyGoesToTheStatusLineForFourSeconds) {
    FakeBackend b;
    b->menu->requestResetCode("ann@example.org", "123456");
    b.fake->answerOk(0, "A code is on its way.");
    b->tick();
    expectShownFor(*b, b->statusLine, "A code is on its way.", 4.0f);
    EXPECT_FALSE(b->errorLine->gameObject().activeSelf());
}

TEST(PasswordResetTest, MailFailureShowsAndLogsTheErrorText) {
    FakeBackend b;
    b->menu->requestResetCode("ann@example.org", "123456");
    b.fake->answerHttpError(0, 503);
    b->tick();
    EXPECT_TRUE(b->app.log().contains("HTTP/1.1 503 Service Unavailable"));
    expectShownFor(*b, b->errorLine, backend::outcomeMessage(backend::WebOutcome::Busy), 2.9f);
    EXPECT_FALSE(b->statusLine->gameObject().activeSelf());
}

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
    b->prefs->deleteKey("username");
    b->menu->resetPassword("bob@example.org", "654321", "n3w-pass");
    b.fake->answerOk(0, "bob");
    b->tick();
    EXPECT_EQ(b->prefs->getString("username"), "bob");
    auto credential = b->credentials->read();
    ASSERT_TRUE(credential);
    EXPECT_EQ(credential->username, "bob");
    EXPECT_EQ(credential->password, "n3w-pass");
    // The menu starts again and checks the new login.
    EXPECT_EQ(b->app.activeSceneIndex(), 0);
    ASSERT_EQ(b.fake->requests().size(), 3u);
    EXPECT_TRUE(b.fake->requests()[2].url.ends_with("getuser.php"));
    EXPECT_EQ(b.fake->requests()[2].field("username"), "bob");
    EXPECT_EQ(b.fake->requests()[2].field("password"), "n3w-pass");
}

TEST(PasswordResetTest, RefusedResetShowsTheErrorLineAndChangesNothing) {
    FakeBackend b;
    b->credentials->store({"ann", "old-pass"});
    backend::menuSession(b->app).firstRun = false;
    b->menu->resetPassword("ann@example.org", "000000", "n3w-pass");
    // The service's own reason, not the status line.
    b.fake->answerHttpError(0, 400, {}, "The reset code is wrong or has expired.");
    b->tick();
    EXPECT_EQ(b->prefs->getString("username"), "ann");
    EXPECT_EQ(core::profile::readPassword(*b->credentials), "old-pass");
    EXPECT_FALSE(backend::menuSession(b->app).firstRun);
    expectShownFor(*b, b->errorLine, "The reset code is wrong or has expired.", 3.0f);
}

TEST(PasswordResetTest, ReplyThatIsNoUsernameIsLoggedAndStoresNothing) {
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
        EXPECT_FALSE(b->errorLine->gameObject().activeSelf());
        EXPECT_EQ(b->errorCount(), 1u);
    }
}

}  // namespace
}  // namespace tiltaro::testing
