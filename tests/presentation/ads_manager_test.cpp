/*
 * Tests AdsManager on a bare AppContext with a scripted ad platform that records requests and
 * fires no events by itself. The fixture registers a menu that creates the manager and a bot match
 * that does not, so a manager found in the match has survived the scene load. Tests call the
 * manager, invoke the ad callbacks by hand and then check request counts and the active scene.
 * Scene changes need a tick, which is why many checks follow frames(1). The last larger test
 * drives the video countdown against a match that only counts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/MatchFlow.h"
#include "core/SceneIndex.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/MemoryPreferences.h"
#include "platform/ui/Widgets.h"
#include "presentation/AdsManager.h"
#include "presentation/VideoAdController.h"

namespace {

using namespace tiltaro;
using presentation::AdsManager;

// An advertising platform that records every object it hands out and lets the test fire events.
class ScriptedAds : public IAdsPlatform {
public:
    // Calling load only counts; a test sets loaded itself to decide whether the manager finds an
    // ad ready.
    struct Interstitial : IInterstitial {
        bool loaded = false, shown = false, released = false;
        int loads = 0;
        void load() override { ++loads; }
        bool isLoaded() const override { return loaded; }
        void show() override { shown = true; }
        void release() override { released = true; }
    };
    struct Banner : IBannerView {
        int loads = 0;
        bool hidden = false;
        void load() override { ++loads; }
        void hide() override { hidden = true; }
        bool visible() const override { return loads > 0 && !hidden; }
    };

    void initialize(const std::string& appId) override { initialisedWith.push_back(appId); }
    std::shared_ptr<IInterstitial> createInterstitial(const std::string& unit) override {
        interstitialUnits.push_back(unit);
        // The list shares ownership, so an ad stays reachable for late events even after its
        // manager is gone.
        interstitials.push_back(std::make_shared<Interstitial>());
        return interstitials.back();
    }
    std::shared_ptr<IBannerView> createBanner(const std::string& unit) override {
        bannerUnits.push_back(unit);
        banners.push_back(std::make_shared<Banner>());
        return banners.back();
    }
    // Nothing is delivered here: callbacks run only when a test invokes them.
    void poll() override {}

    std::vector<std::string> initialisedWith, interstitialUnits, bannerUnits;
    std::vector<std::shared_ptr<Interstitial>> interstitials;
    std::vector<std::shared_ptr<Banner>> banners;
};

// The match of a scene as the ads manager sees it: leaving after the ad goes to the menu.
class RecordingMatch : public Component, public core::IMatchFlow {
public:
    void awake() override {
        // The life token ties the loan to this object, so the registry stops finding the match
        // once its scene is unloaded.
        app().registry().lend<core::IMatchFlow>(*this, gameObject().lifeToken());
    }
    void CloseVideoAd() override { app().loadScene(core::scene::kMenu); }
    void LeaveMatch() override {}
};

// A match that only counts how often it is handed back to.
class CountingMatch : public Component, public core::IMatchFlow {
public:
    void awake() override {
        app().registry().lend<core::IMatchFlow>(*this, gameObject().lifeToken());
    }
    // Stays in the scene, unlike RecordingMatch, so repeated calls can be counted.
    void CloseVideoAd() override { ++closes; }
    void LeaveMatch() override {}
    int closes = 0;
};

// Starts each test in the menu after one frame, with a manager that has already made its first
// requests. The platform belongs to the app; the raw pointer is kept only for inspection.
class Ads : public ::testing::Test {
protected:
    void SetUp() override {
        app.log().setEcho(false);
        // Preferences and ads are installed before the first scene loads, because the manager uses
        // the platform as soon as it starts.
        app.setPreferences(std::make_unique<MemoryPreferences>());
        auto ads = std::make_unique<ScriptedAds>();
        platform = ads.get();
        app.setAds(std::move(ads));
        app.registerScene(0, "Menu", [](AppContext& a) {
            a.createObject("AdsManager").addComponent<AdsManager>();
        });
        app.registerScene(3, "BotMatch", [](AppContext& a) {
            a.createObject("Manager").addComponent<RecordingMatch>();
            // Carries the tag by which tests see whether the ambience was silenced.
            a.createObject("Ambience", "ambientsounds");
        });
        app.loadScene(0);
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app.tick(1.0f / 60.0f);
    }
    // Needs a living manager; the result is dereferenced unchecked.
    AdsManager& ads() { return *AdsManager::Instance(app); }
    void toBotMatch() {
        app.loadScene(3);
        frames(1);
        ASSERT_EQ(app.activeSceneIndex(), 3);
    }

    AppContext app;
    ScriptedAds* platform = nullptr;
};

TEST_F(Ads, StartInitialisesAndRequestsAnInterstitialAndABanner) {
    ASSERT_NE(AdsManager::Instance(app), nullptr);
    EXPECT_EQ(platform->initialisedWith.size(), 1u);
    ASSERT_EQ(platform->interstitials.size(), 1u);
    EXPECT_EQ(platform->interstitials[0]->loads, 1);
    ASSERT_EQ(platform->banners.size(), 1u);
    EXPECT_EQ(platform->banners[0]->loads, 1);
    EXPECT_FALSE(ads().BannerHidden);
}

TEST_F(Ads, ShowBannerAsksForANewBannerOnlyAfterItWasHidden) {
    ads().ShowBanner();
    // ShowBanner does nothing while BannerHidden is false, so the count stays at 1; after a hide
    // it rises to 2, and RefreshBanner takes it to 3 regardless of the flag.
    EXPECT_EQ(platform->banners.size(), 1u) << "a banner is up: nothing new";

    ads().HideBanner();
    EXPECT_TRUE(ads().BannerHidden);
    EXPECT_TRUE(platform->banners[0]->hidden);
    ads().ShowBanner();
    EXPECT_EQ(platform->banners.size(), 2u);
    EXPECT_FALSE(ads().BannerHidden);

    ads().RefreshBanner();
    EXPECT_EQ(platform->banners.size(), 3u) << "refresh always asks";
}

TEST_F(Ads, SurvivesTheLoadIntoTheMatch) {
    AdsManager* manager = &ads();
    toBotMatch();
    EXPECT_EQ(AdsManager::Instance(app), manager);
    EXPECT_NE(app.find("AdsManager"), nullptr);
}

TEST_F(Ads, VideoWithNoInterstitialInTheBotMatchLeavesAtOnce) {
    toBotMatch();
    // The interstitial was requested but its loaded flag is still false, so there is nothing to
    // wait for.
    ads().ShowVideo();
    EXPECT_FALSE(app.findWithTag("ambientsounds")) << "ambience silenced for the ad";
    frames(1);
    EXPECT_EQ(app.activeSceneIndex(), 0);
}

TEST_F(Ads, VideoHidesTheBannerButKeepsBannerHiddenFalse) {
    toBotMatch();
    // Copies the shared pointer, since back() would mean a different ad once a newer one is
    // requested.
    auto interstitial = platform->interstitials.back();
    interstitial->loaded = true;
    ads().ShowVideo();
    EXPECT_TRUE(platform->banners.back()->hidden);
    // An ad takes the banner down without setting the flag, which marks only a hide through
    // HideBanner.
    EXPECT_FALSE(ads().BannerHidden);
    EXPECT_TRUE(interstitial->shown);
    frames(1);
    EXPECT_EQ(app.activeSceneIndex(), 3) << "waits for the player to close the ad";

    const size_t bannersBefore = platform->banners.size();
    interstitial->onClosed();
    // Checked before the next frame, because the menu load then creates another manager that
    // requests a banner of its own.
    EXPECT_EQ(platform->banners.size(), bannersBefore + 1) << "the close brings a banner back";
    frames(1);
    EXPECT_EQ(app.activeSceneIndex(), 0);
}

TEST_F(Ads, LateInterstitialLoadFailureBringsABannerButLeavesTheMatchRunning) {
    auto interstitial = platform->interstitials.back();
    // Invoked from outside, as a platform would; it works because the manager attached its handler
    // when it made the request.
    interstitial->onFailedToLoad("no fill");
    frames(1);
    EXPECT_EQ(platform->banners.size(), 2u);
    EXPECT_EQ(app.activeSceneIndex(), 0);

    toBotMatch();
    // The same ad fails a second time, now during a match: a third banner is requested, but the
    // match is not handed back to.
    interstitial->onFailedToLoad("no fill");
    EXPECT_EQ(platform->banners.size(), 3u);
    frames(1);
    EXPECT_EQ(app.activeSceneIndex(), 3) << "nobody was waiting for an ad";
}

TEST_F(Ads, HandlersLogTheirMessages) {
    platform->banners.back()->onLoaded();
    EXPECT_TRUE(app.log().contains("HandleAdLoaded event received"));
    platform->banners.back()->onFailedToLoad("timeout");
    EXPECT_TRUE(app.log().contains("HandleFailedToReceiveAd event received with message: timeout"));
}

TEST_F(Ads, NewestManagerWinsAfterASecondMenuLoad) {
    AdsManager* first = &ads();
    auto firstInterstitial = platform->interstitials.back();
    toBotMatch();
    app.loadScene(0);
    frames(1);

    AdsManager* second = AdsManager::Instance(app);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    int managers = 0;
    // Only one may remain among the root objects: the older manager gives way to the one the menu
    // has just created.
    for (GameObject* o : app.rootObjects()) managers += o->name() == "AdsManager" ? 1 : 0;
    EXPECT_EQ(managers, 1);
    // The platform outlives both managers, so its totals add up: one initialisation, one
    // interstitial and one banner from each.
    EXPECT_EQ(platform->initialisedWith.size(), 2u);
    EXPECT_EQ(platform->interstitials.size(), 2u);
    EXPECT_EQ(platform->banners.size(), 2u);

    // The older interstitial is never released; a late event of it reaches nobody.
    const size_t bannersBefore = platform->banners.size();
    firstInterstitial->onFailedToLoad("late");
    EXPECT_EQ(platform->banners.size(), bannersBefore);
}

// The match that lent its flow is gone with its scene; an ad closed later reaches nobody.
TEST_F(Ads, AnAdClosedAfterTheMatchSceneWasLeftReachesNoMatch) {
    toBotMatch();
    // An empty scene that lends no match flow, unlike the bot match.
    app.registerScene(2, "Tutorial", [](AppContext&) {});
    app.loadScene(2);
    frames(1);
    ASSERT_EQ(app.registry().find<core::IMatchFlow>(), nullptr);
    platform->interstitials.back()->loaded = true;
    ads().ShowVideo();
    platform->interstitials.back()->onClosed();
    frames(1);
    // Had the old match still been reachable, its CloseVideoAd would have loaded the menu, scene
    // 0.
    EXPECT_EQ(app.activeSceneIndex(), 2);
}

TEST_F(Ads, ReplacingTheBannerTakesTheOldOneOffTheScreen) {
    auto first = platform->banners.back();
    ads().RefreshBanner();
    // The manager hides the old banner as part of the refresh, so two are never up together.
    EXPECT_TRUE(first->hidden) << "nothing could hide it any more once replaced";
    EXPECT_FALSE(platform->banners.back()->hidden);
}

TEST_F(Ads, VideoCountdownCountsTwentySecondsThenHandsBackToTheMatchEachFrame) {
    app.registerScene(1, "Online", [](AppContext& a) {
        a.createObject("Manager").addComponent<CountingMatch>();
        GameObject& screen = a.createObject("VideoAd");
        auto& countdown = screen.addComponent<presentation::VideoAdController>();
        countdown.CountDown =
            &a.createObject("CountDown", "Untagged", &screen).addComponent<Text>();
        // Deactivated while the scene is being built, so the controller does not register its
        // Instance until the test activates the screen.
        screen.setActive(false);
    });
    app.loadScene(1);
    frames(1);
    auto* match = app.find("Manager")->getComponent<CountingMatch>();
    GameObject* screen = nullptr;
    for (GameObject* o : app.rootObjects())
        if (o->name() == "VideoAd") screen = o;
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(presentation::VideoAdController::Instance(app), nullptr) << "set when first shown";
    screen->setActive(true);
    auto* controller = presentation::VideoAdController::Instance(app);
    ASSERT_NE(controller, nullptr);
    Text* text = controller->CountDown;

    std::vector<std::string> shown;
    int framesShown = 0;
    // The limit of 21 * 60 = 1260 frames ends the loop even if the countdown never hands back.
    while (match->closes == 0 && framesShown < 21 * 60) {
        frames(1);
        ++framesShown;
        // Records a text only when it changes, so 1200 frames shrink to the 21 entries "20" down
        // to "0".
        if (shown.empty() || shown.back() != text->text) shown.push_back(text->text);
    }
    // One frame of slack, because 1/60 is not exact in floating point and the summed steps may
    // cross 20 seconds a frame early or late.
    EXPECT_NEAR(framesShown, 20 * 60, 1);
    ASSERT_EQ(shown.size(), 21u);
    EXPECT_EQ(shown.front(), "20");
    // Entry i reads 20 - i, so index 19 is "1".
    EXPECT_EQ(shown[19], "1");
    EXPECT_EQ(shown.back(), "0") << "the frame the time runs out shows 0 and hands back";
    EXPECT_EQ(match->closes, 1);
    frames(2);
    // One call when the time ran out plus one for each of the two extra frames; a match must
    // therefore cope with repeated CloseVideoAd calls.
    EXPECT_EQ(match->closes, 3) << "and again each frame the screen stays up";
}

TEST_F(Ads, HideVideoReleasesTheInterstitial) {
    ads().HideVideo();
    EXPECT_TRUE(platform->interstitials.back()->released);
}

}  // namespace
