/*
 * Plays a bot match to its end and checks how the ad on the way out affects the player's return to
 * the menu. The clients differ in their ads platform: the default one shows house ads, one reports
 * failed loads, and SilentAds gives no answer. finishAndContinue() ends the match and taps the
 * lost screen's button; after that a test looks at the active scene and at the ads on screen. The
 * last test follows the banner from the menu through the login form into a match.
 */
#include <gtest/gtest.h>

#include <memory>

#include "HeadlessClient.h"
#include "botmatch/BotMatchManager.h"
#include "platform/ads/FailingAdsPlatform.h"
#include "platform/ads/LocalAdsPlatform.h"
#include "presentation/AdsManager.h"

namespace tiltaro::testing {
namespace {

using presentation::AdsManager;

// An advertising platform whose ads never answer: no load, no failure, ever.
class SilentAds : public IAdsPlatform {
public:
    // Never reports itself loaded and calls no callback. show() only sets a flag, so a test can
    // tell whether the game tried to show an ad that was not ready.
    struct Interstitial : IInterstitial {
        void load() override {}
        bool isLoaded() const override { return false; }
        void show() override { shown = true; }
        void release() override {}
        bool shown = false;
    };
    struct Banner : IBannerView {
        void load() override {}
        void hide() override {}
        bool visible() const override { return false; }
    };
    void initialize(const std::string&) override {}
    std::shared_ptr<IInterstitial> createInterstitial(const std::string&) override {
        interstitials.push_back(std::make_shared<Interstitial>());
        return interstitials.back();
    }
    std::shared_ptr<IBannerView> createBanner(const std::string&) override {
        return std::make_shared<Banner>();
    }
    void poll() override {}
    // Shared with the game, so a test can still inspect an ad or fire its callback after the game
    // has let go of it.
    std::vector<std::shared_ptr<Interstitial>> interstitials;
};

// The factory is moved into the services callback because it runs later, when the client hands
// over its app context, and must outlive this call.
ClientOptions withAds(std::function<std::unique_ptr<IAdsPlatform>(AppContext&)> make) {
    ClientOptions o;
    o.services = [make = std::move(make)](AppContext& a) { a.setAds(make(a)); };
    return o;
}

// Ends the bot match at once (nil-nil, a loss) and taps the end screen's way on through the ad.
void finishAndContinue(HeadlessClient& c) {
    // The steps come first so that the match manager exists when Instance() is dereferenced.
    c.step(2);
    botmatch::BotMatchManager::Instance(c.app)->match().finish();
    c.step();
    ASSERT_TRUE(c.shown("LostScreen"));
    ASSERT_TRUE(c.tap("LostScreenContinueButton"));
}

// The cast is unchecked: use this only with a client on the default platform, never with one built
// through withAds().
LocalAdsPlatform& house(HeadlessClient& c) { return static_cast<LocalAdsPlatform&>(c.app.ads()); }

TEST(AdsInTheGame, AClosedInterstitialHandsBackToTheMatchOnlyOnceThePlayerClosesIt) {
    HeadlessClient c;
    c.step(2);
    EXPECT_TRUE(c.shown("HouseBanner")) << "the banner from the menu stays up in the match";
    finishAndContinue(c);
    EXPECT_TRUE(house(c).interstitialShowing());
    c.step();
    EXPECT_TRUE(c.shown("HouseInterstitial"));
    EXPECT_FALSE(c.shown("HouseBanner")) << "the ad hides the banner";
    EXPECT_FALSE(c.shown("LostScreen"));
    EXPECT_FALSE(c.app.findWithTag("ambientsounds")) << "the classroom falls silent for the ad";

    // Half a minute without input shows that no timeout ends the ad; leaving takes the tap on its
    // close button.
    c.stepSeconds(30.0f);
    EXPECT_EQ(c.app.activeSceneIndex(), core::scene::kBotMatch) << "the match waits for the player";
    ASSERT_TRUE(c.shown("HouseAdClose"));
    ASSERT_TRUE(c.tap("HouseAdClose"));
    c.step(2);
    EXPECT_EQ(c.app.activeSceneIndex(), core::scene::kMenu);
    EXPECT_FALSE(c.shown("HouseInterstitial"));
    EXPECT_FALSE(AdsManager::Instance(c.app)->BannerHidden);
    EXPECT_TRUE(c.shown("HouseBanner")) << "a closed ad brings a banner back";
}

TEST(AdsInTheGame, AnInterstitialThatFailedToLoadLeavesTheMatchAtOnce) {
    HeadlessClient c(withAds([](AppContext&) { return std::make_unique<FailingAdsPlatform>(); }));
    c.step(2);
    // The load fails during the opening steps, long before the match ends. The failure is logged
    // and the scene stays; only the later continue tap leads to the menu.
    EXPECT_TRUE(c.app.log().contains(
        "HandleFailedToReceiveAd event received with message: No ad inventory"));
    EXPECT_EQ(c.app.activeSceneIndex(), core::scene::kBotMatch)
        << "a failure nobody waits for ends nothing";
    finishAndContinue(c);
    EXPECT_EQ(c.app.activeSceneIndex(), core::scene::kMenu);
}

TEST(AdsInTheGame, AnInterstitialThatNeverAnswersDoesNotKeepThePlayerWaiting) {
    // Borrowed pointer: the client owns the platform, so it is valid only while c lives. It is
    // declared before c because the factory writes to it.
    SilentAds* ads = nullptr;
    HeadlessClient c(withAds([&ads](AppContext&) {
        auto silent = std::make_unique<SilentAds>();
        ads = silent.get();
        return silent;
    }));
    finishAndContinue(c);
    EXPECT_EQ(c.app.activeSceneIndex(), core::scene::kMenu);
    ASSERT_FALSE(ads->interstitials.empty());
    EXPECT_FALSE(ads->interstitials.front()->shown);
    // An answer long after nobody waits for it any more changes nothing.
    c.stepSeconds(1.0f);
    // The game may have cleared its callback by now, so it is tested before the call. If it is
    // still set, a late failure must not change the scene again.
    if (auto& first = ads->interstitials.front(); first->onFailedToLoad)
        first->onFailedToLoad("late");
    c.step(2);
    EXPECT_EQ(c.app.activeSceneIndex(), core::scene::kMenu);
}

// The banner goes where it is hidden and comes back only through a new request.
TEST(AdsInTheGame, TheBannerIsHiddenWhereItIsHiddenAndBackWhenAMatchStarts) {
    HeadlessClient c(ClientOptions{.scene = core::scene::kMenu});
    c.stepSeconds(4.0f);  // past the splash
    ASSERT_TRUE(c.shown("HouseBanner"));
    ASSERT_TRUE(c.tap("GuestTutorialButton"));  // the guide of a fresh device
    ASSERT_TRUE(c.tap("GuestLoginButton"));
    ASSERT_TRUE(c.shown("LoginForm"));
    c.step();
    EXPECT_FALSE(c.shown("HouseBanner")) << "the login form has the screen to itself";
    EXPECT_TRUE(AdsManager::Instance(c.app)->BannerHidden);

    c.prefs().setString("randomHostJoin", "random");
    // Loads the match directly from the login form, where the banner is still hidden, so a visible
    // banner afterwards must come from the match start.
    c.app.loadScene(core::scene::kBotMatch);
    c.step(2);
    EXPECT_TRUE(c.shown("HouseBanner")) << "a match start asks for a new banner";
    EXPECT_FALSE(AdsManager::Instance(c.app)->BannerHidden);
}

}  // namespace
}  // namespace tiltaro::testing
