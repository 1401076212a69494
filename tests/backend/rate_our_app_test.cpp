// The rating prompt: asked once after two wins in a row, marked as asked the moment it shows, the
// backend told for a logged-in player, and the store page from the package setting.
#include <gtest/gtest.h>

#include "backend/RateOurApp.h"
#include "tests/backend/FakeBackend.h"

namespace tiltaro::testing {
namespace {

// Drives the rating prompt on a FakeBackend, where the test supplies the replies. The table test
// writes the stored win count and asked flag first, creates the prompt with its two screens, then
// flushes and ticks once so that it can decide. Screens, preferences and sent requests are checked
// together, because showing the prompt to a logged-in player changes all three. The plain tests
// call the button methods and SetRated directly.
struct RateCase {
    const char* name;
    bool loggedIn;
    std::optional<int> cachedWins;
    std::optional<std::string> asked;
    bool prompt;
};
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

const RateCase kCases[] = {
    {"GuestAfterTwoWins", false, 2, "0", true},
    {"PlayerAfterThreeWins", true, 3, "0", true},
    {"NeverAskedBefore", false, 2, std::nullopt, true},
    {"OneWinAfterALoss", true, 1, "0", false},
    {"NoWinsCounted", false, std::nullopt, "0", false},
    {"AskedAlready", true, 5, "1", false},
};

class RateOurAppTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateOurAppTest, AsksOnceAfterTwoWinsInARow) {
    const RateCase& c = GetParam();
    FakeBackend b;
    // The fake starts with a stored id, so removing it is what makes the case a guest.
    if (!c.loggedIn) b->prefs->deleteKey("id");
    if (c.cachedWins) b->prefs->setInt("cachedwins", *c.cachedWins);
    if (c.asked) b->prefs->setString("askedtorate", *c.asked);
    GameObject& enjoy = b->app.createObject("EnjoyScreen");
    GameObject& rate = b->app.createObject("RateScreen");
    auto& prompt = b->app.createObject("RateOurApp").addComponent<backend::RateOurApp>();
    prompt.EnjoyScreen = &enjoy;
    prompt.RateScreen = &rate;
    b->app.flushPending();
    b->tick();
    EXPECT_EQ(enjoy.activeSelf(), c.prompt);
    EXPECT_FALSE(rate.activeSelf());
    // The flag ends as "1" if the prompt showed now or had been shown before: AskedAlready keeps
    // "1", OneWinAfterALoss keeps "0". An empty asked simply compares unequal to "1".
    EXPECT_EQ(b->prefs->getString("askedtorate"), c.prompt || c.asked == "1" ? "1" : "0");
    if (c.prompt) {
        // Showing the prompt uses up the counted wins: PlayerAfterThreeWins goes from 3 to 0.
        EXPECT_EQ(b->prefs->getInt("cachedwins"), 0);
    }
    const size_t sent = c.prompt && c.loggedIn ? 1 : 0;
    // Fatal, because requests()[0] is read below on the strength of this count. A prompted guest
    // sends nothing.
    ASSERT_EQ(b.fake->requests().size(), sent);
    if (sent) {
        EXPECT_TRUE(b.fake->requests()[0].url.ends_with("setrated.php"));
        // A failed report is logged as an error but does not reopen the question: the flag stays
        // "1".
        b.fake->answerHttpError(0, 500);
        b->tick();
        EXPECT_EQ(b->prefs->getString("askedtorate"), "1");
        EXPECT_EQ(b->errorCount(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, RateOurAppTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RateOurAppTest, ButtonsLeadToTheStorePage) {
    FakeBackend b;
    core::vars(b->app).storePackageId = "org.example.tiltaro";
    GameObject& enjoy = b->app.createObject("EnjoyScreen");
    GameObject& rate = b->app.createObject("RateScreen");
    auto& prompt = b->app.createObject("RateOurApp").addComponent<backend::RateOurApp>();
    prompt.EnjoyScreen = &enjoy;
    prompt.RateScreen = &rate;
    enjoy.setActive(true);
    prompt.ActivateRateScreen();
    EXPECT_FALSE(enjoy.activeSelf());
    EXPECT_TRUE(rate.activeSelf());
    prompt.SendToRate();
    EXPECT_FALSE(rate.activeSelf());
    // The unchecked cast relies on the test app running on a HeadlessDevice.
    auto& device = static_cast<HeadlessDevice&>(b->app.device());
    EXPECT_EQ(device.openedUrls,
              std::vector<std::string>{"market://details?id=org.example.tiltaro"});
    enjoy.setActive(true);
    prompt.HideEverything();
    EXPECT_FALSE(enjoy.activeSelf());
}

TEST(RateOurAppTest, TheBackendAnswerIsOnlyLogged) {
    FakeBackend b;
    auto& prompt = b->app.createObject("RateOurApp").addComponent<backend::RateOurApp>();
    // Neither screen is assigned, so this path must not depend on them.
    prompt.SetRated();
    b.fake->answerOk(0, "OK");
    b->tick();
    EXPECT_EQ(b->logCount("Rated Ok."), 1u);
}

}  // namespace
}  // namespace tiltaro::testing
