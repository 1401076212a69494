// The forgotten-password exchanges: the mail request's status line and the reset that saves the
// new credentials.
#include <gtest/gtest.h>

#include "core/ProfileStore.h"
#include "tests/backend/FakeBackend.h"

namespace tiltaro::testing {
namespace {

TEST(PasswordResetTest, MailReplyGoesToTheStatusLineForFourSeconds) {
    FakeBackend b;
    b->web->SendResetMail("ann@example.org", "123456");
    b.fake->answerOk(0, "A code is on its way.");
    b->tick();
    ASSERT_EQ(b->statusLines.size(), 1u);
    EXPECT_EQ(b->statusLines[0].text, "A code is on its way.");
    EXPECT_FLOAT_EQ(b->statusLines[0].seconds, 4.0f);
    EXPECT_TRUE(b->errorLines.empty());
}

TEST(PasswordResetTest, MailFailureShowsAndLogsTheErrorText) {
    FakeBackend b;
    b->web->SendResetMail("ann@example.org", "123456");
    b.fake->answerHttpError(0, 503);
    b->tick();
    ASSERT_EQ(b->errorLines.size(), 1u);
    EXPECT_EQ(b->errorLines[0].text, "HTTP/1.1 503 Service Unavailable");
    EXPECT_FLOAT_EQ(b->errorLines[0].seconds, 2.9f);
    EXPECT_TRUE(b->app.log().contains("HTTP/1.1 503 Service Unavailable"));
    EXPECT_TRUE(b->statusLines.empty());
}

TEST(PasswordResetTest, AcceptedResetSavesNameAndNewPassword) {
    FakeBackend b;
    b->prefs->deleteKey("username");
    b->web->DoReset("bob@example.org", "654321", "n3w-pass");
    b.fake->answerOk(0, "bob");
    b->tick();
    EXPECT_EQ(b->prefs->getString("username"), "bob");
    auto credential = b->credentials->read();
    ASSERT_TRUE(credential);
    EXPECT_EQ(credential->username, "bob");
    EXPECT_EQ(credential->password, "n3w-pass");
    EXPECT_EQ(b->resets, std::vector<std::string>{"bob"});
}

TEST(PasswordResetTest, RefusedResetShowsTheErrorLineAndChangesNothing) {
    FakeBackend b;
    b->credentials->store({"ann", "old-pass"});
    b->web->DoReset("ann@example.org", "000000", "n3w-pass");
    b.fake->answerHttpError(0, 400);
    b->tick();
    ASSERT_EQ(b->errorLines.size(), 1u);
    EXPECT_EQ(b->errorLines[0].text, "HTTP/1.1 400 Bad Request");
    EXPECT_FLOAT_EQ(b->errorLines[0].seconds, 3.0f);
    EXPECT_EQ(b->prefs->getString("username"), "ann");
    EXPECT_EQ(core::profile::readPassword(*b->credentials), "old-pass");
    EXPECT_TRUE(b->resets.empty());
}

TEST(PasswordResetTest, ReplyThatIsNoUsernameIsLoggedAndStoresNothing) {
    for (const char* body : {"", "<html>\n<body>Bad Gateway</body>\n</html>"}) {
        SCOPED_TRACE(body);
        FakeBackend b;
        b->credentials->store({"ann", "old-pass"});
        b->web->DoReset("ann@example.org", "654321", "n3w-pass");
        b.fake->answerOk(0, body);
        b->tick();
        EXPECT_EQ(b->prefs->getString("username"), "ann");
        EXPECT_EQ(core::profile::readPassword(*b->credentials), "old-pass");
        EXPECT_TRUE(b->resets.empty());
        EXPECT_TRUE(b->errorLines.empty());
        EXPECT_EQ(b->errorCount(), 1u);
    }
}

}  // namespace
}  // namespace tiltaro::testing
