// The login check at the app's start on a bad network: only the service's own "wrong login"
// (status "0") forgets the stored login; every other fault keeps it, and the menu never stays on
// "Loading." but shows what it has with a way to try again.
#include <gtest/gtest.h>

#include "tests/app/MenuClient.h"

namespace tiltaro::testing {
namespace {

struct LoginFault {
    const char* name;
    // Answers the pending login check (or leaves it unanswered).
    std::function<void(MenuClient&, size_t request)> answer;
    bool forgetsLogin;
};
void PrintTo(const LoginFault& f, std::ostream* os) { *os << f.name; }

const LoginFault kFaults[] = {
    {"NetworkError",
     [](MenuClient& c, size_t i) { c.fake->answerNetworkError(i, "Could not resolve host"); },
     false},
    {"Busy503", [](MenuClient& c, size_t i) { c.fake->answerHttpError(i, 503); }, false},
    {"TooMany429", [](MenuClient& c, size_t i) { c.fake->answerHttpError(i, 429); }, false},
    {"WrongLogin",
     [](MenuClient& c, size_t i) {
         c.fake->answerOk(i, R"({"status":"0","error":"Wrong username or password."})");
     },
     true},
    {"CaptivePortal",
     [](MenuClient& c, size_t i) {
         c.fake->answerOk(i, "<html><body>Sign in to the station Wi-Fi</body></html>");
     },
     false},
    {"EmptyBody", [](MenuClient& c, size_t i) { c.fake->answerOk(i, ""); }, false},
    {"Silence", [](MenuClient&, size_t) {}, false},
};

class MenuLoginFaultTest : public ::testing::TestWithParam<LoginFault> {};

constexpr const char* kSwitches = R"({"botpercentage":"50","maintenance":"0"})";

// The menu leaves "Loading." within the wait of a screen, whatever the fault.
void runUntilItLeavesLoading(MenuClient& c) {
    const float limit = backend::BackendClient::kScreenWait + 0.5f;
    EXPECT_TRUE(c.until([&] { return c.menu().frontScreen() != "loading"; }, limit))
        << "still loading after " << limit << " s";
}

TEST_P(MenuLoginFaultTest, OnlyAWrongLoginForgetsItAndTheMenuAlwaysOffersARetry) {
    const LoginFault& f = GetParam();
    MenuClient c({.before = storedAccount});
    c.frame();
    ASSERT_TRUE(c.answer("getsystemvars.php", kSwitches));
    auto pending = c.fake->findPending("getuser.php");
    ASSERT_TRUE(pending);
    f.answer(c, *pending);
    c.seconds(1.0f);  // past the splash
    runUntilItLeavesLoading(c);
    EXPECT_EQ(core::profile::hasStoredLogin(c.prefs(), c.app.credentials()), !f.forgetsLogin);
    if (f.forgetsLogin) {
        EXPECT_EQ(c.menu().frontScreen(), "login");
        EXPECT_EQ(c.text("LoginMessage"), "Wrong username or password.");
        EXPECT_FALSE(c.shown("OfflineBanner"));
        return;
    }
    // The stored profile, with what went wrong and a way to try again.
    EXPECT_EQ(c.menu().frontScreen(), "menu");
    EXPECT_EQ(c.text("UsernameText"), "ada");
    EXPECT_TRUE(c.shown("OfflineBanner"));
    EXPECT_NE(c.text("OfflineBannerText"), "<not shown>");
    ASSERT_TRUE(c.tap("OfflineRetry"));
    c.frame();
    ASSERT_TRUE(c.answerLatest("getuser.php", kAdaWelcome));
    c.seconds(0.1f);
    EXPECT_FALSE(c.shown("OfflineBanner"));
    EXPECT_EQ(c.menu().frontScreen(), "menu");
    EXPECT_EQ(c.prefs().getString("winstreak"), "0");
}

// A login typed on a device with no profile yet: the form comes back with the name and the
// password kept, and the same retry.
TEST_P(MenuLoginFaultTest, AFreshLoginThatCannotBeCheckedKeepsTheForm) {
    const LoginFault& f = GetParam();
    MenuClient c({.before = [](AppContext& app) {
        app.prefs().setString("username", "bea");
        core::profile::writeKey(app.prefs(), app.credentials(), "password", "Secret123");
    }});
    c.frame();
    auto pending = c.fake->findPending("getuser.php");
    ASSERT_TRUE(pending);
    f.answer(c, *pending);
    c.seconds(1.0f);
    runUntilItLeavesLoading(c);
    EXPECT_EQ(c.menu().frontScreen(), "login");
    EXPECT_EQ(core::profile::hasStoredLogin(c.prefs(), c.app.credentials()), !f.forgetsLogin);
    EXPECT_EQ(c.shown("OfflineRetry"), !f.forgetsLogin);
    if (!f.forgetsLogin) {
        EXPECT_EQ(c.field("login_username")->text, "bea");
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, MenuLoginFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A player tired of waiting takes the stored profile at once.
TEST(MenuLoginFaultTest, CancelOnTheLoadingScreenShowsTheStoredProfile) {
    MenuClient c({.before = storedAccount});
    c.seconds(1.0f);
    EXPECT_EQ(c.menu().frontScreen(), "loading");
    EXPECT_FALSE(c.shown("WaitingCancel"));
    c.seconds(2.5f);
    ASSERT_TRUE(c.tap("WaitingCancel"));
    c.frame();
    EXPECT_EQ(c.menu().frontScreen(), "menu");
    EXPECT_TRUE(c.shown("OfflineRetry"));
    // The late answer changes nothing any more.
    ASSERT_TRUE(c.answer("getuser.php", R"({"status":"0","error":"Wrong username or password."})"));
    c.seconds(0.2f);
    EXPECT_EQ(c.menu().frontScreen(), "menu");
    EXPECT_TRUE(core::profile::hasStoredLogin(c.prefs(), c.app.credentials()));
}

}  // namespace
}  // namespace tiltaro::testing
