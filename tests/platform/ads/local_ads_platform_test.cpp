/*
 * Ad requests are made against a local ad platform and an always-failing one, and each callback is
 * logged as a line of text for the tests to compare. Nothing is answered until the platform is
 * polled, so a test requests, polls and then checks. The first group polls by hand and moves the
 * clock itself. The house ad group hands the platform to the app, runs whole frames and looks up
 * the overlay's objects by name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/FailingAdsPlatform.h"
#include "platform/ads/HouseAdOverlay.h"
#include "platform/ads/LocalAdsPlatform.h"
#include "platform/engine/AppContext.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace tiltaro {
namespace {

// The request helpers install handlers that capture this fixture and append to `events`, so a
// handler may only fire while the test object lives.
class AdsTest : public ::testing::Test {
protected:
    AdsTest() { app.log().setEcho(false); }

    // Works on the concrete platform type, so both platforms share one set of handlers. The caller
    // has to keep the returned pointer: a request whose last owner lets go reports nothing.
    template <class Platform>
    std::shared_ptr<IInterstitial> requestInterstitial(Platform& ads) {
        auto ad = ads.createInterstitial("unit/interstitial");
        ad->onLoaded = [this] { events.emplace_back("interstitial loaded"); };
        ad->onFailedToLoad = [this](const std::string& m) {
            events.push_back("interstitial failed: " + m);
        };
        ad->onClosed = [this] { events.emplace_back("interstitial closed"); };
        ad->load();
        return ad;
    }
    template <class Platform>
    std::shared_ptr<IBannerView> requestBanner(Platform& ads) {
        auto banner = ads.createBanner("unit/banner");
        // Answers come from a later poll, so the handlers assigned below are still in time. A
        // platform that answered inside load() would find none of them set.
        banner->load();
        // The game attaches banner handlers after the load call.
        banner->onLoaded = [this] { events.emplace_back("banner loaded"); };
        banner->onFailedToLoad = [this](const std::string& m) {
            events.push_back("banner failed: " + m);
        };
        return banner;
    }

    AppContext app;
    // Callback lines in order of arrival. Nothing clears it, so the tests compare the whole list,
    // its last line or its size.
    std::vector<std::string> events;
};

// The platform on its own, polled by hand with the app's clock advanced by hand.
class LocalAdsTest : public AdsTest {
protected:
    // Moves only the unscaled clock and does not poll. countdownLeft() follows at once, while
    // callbacks still wait for the next poll.
    void wait(double s) { app.time().unscaledTime += s; }
    // Holds on to the base fixture's `app`. As a member of the derived class it is built after the
    // app and destroyed before it.
    LocalAdsPlatform ads{app, {.countdownSeconds = 5.0f}};
};

TEST_F(LocalAdsTest, BannersAndInterstitialsLoadOnTheNextPoll) {
    ads.initialize("pub-0000000000000000~0000000000");
    auto ad = requestInterstitial(ads);
    auto banner = requestBanner(ads);
    EXPECT_TRUE(events.empty()) << "nothing happens outside poll()";
    EXPECT_FALSE(banner->visible());
    EXPECT_FALSE(ad->isLoaded());

    ads.poll();
    // Both requests are answered by the same poll, in the order they were made.
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial loaded", "banner loaded"}));
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_TRUE(ads.bannerVisible());
    // Hiding takes effect at once on the banner and on the platform's own view of it, with no poll
    // between.
    banner->hide();
    EXPECT_FALSE(banner->visible());
    EXPECT_FALSE(ads.bannerVisible());
}

TEST_F(LocalAdsTest, ShownInterstitialClosesOnlyAfterItsCountdownAndReportsItOnce) {
    auto ad = requestInterstitial(ads);
    ads.poll();
    ad->show();
    EXPECT_TRUE(ads.interstitialShowing());
    EXPECT_FALSE(ad->isLoaded()) << "an interstitial is shown once";
    // The clock has not moved since show(), so the full five seconds remain.
    EXPECT_FLOAT_EQ(ads.countdownLeft(), 5.0f);

    wait(4.9);
    ads.closeShown();  // too early: the close button is not there yet
    ads.poll();
    EXPECT_TRUE(ads.interstitialShowing());
    // 5.0 - 4.9 leaves about 0.1, and the tolerance absorbs rounding between the double clock and
    // the float countdown.
    EXPECT_NEAR(ads.countdownLeft(), 0.1f, 1e-4);

    wait(0.1);
    // 4.9 + 0.1 uses up the five seconds. This comparison gives almost no slack around zero, so a
    // leftover rounding remainder would fail it.
    EXPECT_FLOAT_EQ(ads.countdownLeft(), 0.0f);
    wait(60.0);
    ads.poll();
    EXPECT_TRUE(ads.interstitialShowing()) << "it waits for the player however long";
    ads.closeShown();
    EXPECT_EQ(events.back(), "interstitial loaded") << "the close is reported at the next poll";
    ads.poll();
    EXPECT_EQ(events.back(), "interstitial closed");
    EXPECT_FALSE(ads.interstitialShowing());
    ads.poll();
    // Two lines in total, one load and one close: the additional poll must not repeat the close.
    EXPECT_EQ(events.size(), 2u);

    ad->show();  // spent: nothing is shown again
    EXPECT_FALSE(ads.interstitialShowing());
}

TEST_F(LocalAdsTest, RequestsMadeByAHandlerAnswerOnTheFollowingPoll) {
    std::shared_ptr<IBannerView> banner;
    auto ad = ads.createInterstitial("unit/interstitial");
    // Assigning to the outer `banner` keeps the new banner alive after the handler returns. A
    // local variable here would drop the request before its answer.
    ad->onLoaded = [&] {
        events.emplace_back("interstitial loaded");
        banner = requestBanner(ads);
    };
    ad->load();
    ads.poll();
    // The banner requested during this poll must not be answered within it, so handlers can make
    // requests without extending the round being processed.
    EXPECT_EQ(events, std::vector<std::string>{"interstitial loaded"});
    ads.poll();
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial loaded", "banner loaded"}));
}

// Covers three ways to lose interest: an explicit release() with the pointer still held, an
// interstitial whose pointer is discarded, and a banner whose pointer is discarded.
TEST_F(LocalAdsTest, ReleasedOrDroppedAdsReportNothing) {
    auto released = requestInterstitial(ads);
    released->release();
    requestInterstitial(ads);  // dropped by its requester at once
    requestBanner(ads);
    ads.poll();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ads.bannerVisible()) << "a banner nobody holds is gone";
}

TEST_F(AdsTest, AdsOutlivingTheirPlatformAreHarmless) {
    std::shared_ptr<IInterstitial> house, failing;
    std::shared_ptr<IBannerView> houseBanner, failingBanner;
    {
        LocalAdsPlatform local(app);
        FailingAdsPlatform none;
        house = requestInterstitial(local);
        houseBanner = requestBanner(local);
        failing = requestInterstitial(none);
        failingBanner = requestBanner(none);
    }
    // The platforms died at the end of the block above, while these handles live on. Each call
    // must cope with having no platform behind it and produce no event.
    for (auto* ad : {house.get(), failing.get()}) {
        ad->load();
        ad->show();
        ad->release();
    }
    houseBanner->load();
    houseBanner->hide();
    failingBanner->load();
    EXPECT_TRUE(events.empty());
}

TEST_F(AdsTest, FailingPlatformFailsEveryLoadAtTheNextPoll) {
    FailingAdsPlatform ads;
    ads.initialize("pub-0000000000000000~0000000000");
    auto ad = requestInterstitial(ads);
    auto banner = requestBanner(ads);
    EXPECT_TRUE(events.empty());
    ads.poll();
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial failed: No ad inventory",
                                                "banner failed: No ad inventory"}));
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_FALSE(banner->visible());
    // Showing an ad that failed to load adds no event; only the new load() is answered by the next
    // poll.
    ad->show();
    ad->load();
    ads.poll();
    // The previous last line was the banner's failure, so finding the interstitial's here proves
    // that a new line arrived.
    EXPECT_EQ(events.back(), "interstitial failed: No ad inventory") << "each load fails again";
    // Two interstitial loads and one banner load make three.
    EXPECT_EQ(ads.failuresReported(), 3);
}

// The house ads on screen, through the frame loop.
class HouseAdsTest : public AdsTest {
protected:
    // The platform is installed and initialized before the scene loads, so the overlay exists
    // before the scene's panel. The drawing order test depends on that order: the strip has to win
    // although it was created first.
    void SetUp() override {
        auto local =
            std::make_unique<LocalAdsPlatform>(app, LocalAdsOptions{.countdownSeconds = 5.0f});
        // Taken before the move below, after which `local` is empty and the app owns the platform.
        ads = local.get();
        app.setAds(std::move(local));
        app.registerScene(0, "Menu", [](AppContext& a) {
            // The scene's own UI, created after the overlay.
            GameObject& panel = a.createObject("ScenePanel");
            panel.addComponent<UiRect>().size = {900, 1600};
            auto& picture = panel.addComponent<Image>();
            picture.sprite = "scene/panel";
            picture.raycastTarget = false;  // the desk under it takes presses
        });
        app.registerScene(1, "Other", [](AppContext&) {});
        ads->initialize("pub-0000000000000000~0000000000");
        app.loadScene(0);
        frames(1);
    }
    // Input is opened for a new frame before each tick, as tapAt() does too.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            app.input().beginFrame();
            app.tick(1.0f / 60.0f);
        }
    }
    // Null means that no object of that name exists, which the tests read as "not on screen".
    GameObject* shown(const char* name) { return app.find(name); }
    // Presses and lets go at a reference point; returns whether the press landed on the UI.
    bool tapAt(Vec2 reference) {
        const Vec2 at = UiInput::toWindow(app, reference);
        app.input().beginFrame();
        app.input().pointerDown(at);
        app.tick(1.0f / 60.0f);
        // Read between the two ticks, while the pointer is still down. A tap therefore spans two
        // frames.
        const bool onUi = app.service<UiInput>().pressOnUi(app);
        app.input().beginFrame();
        app.input().pointerUp(at);
        app.tick(1.0f / 60.0f);
        return onUi;
    }

    // Owned by `app`. A test that installs another platform stops using this pointer from then on.
    LocalAdsPlatform* ads = nullptr;
};

TEST_F(HouseAdsTest, TheBannerStripShowsWhileABannerIsVisibleAcrossTheTopAboveEverything) {
    EXPECT_EQ(shown("HouseBanner"), nullptr);
    auto banner = requestBanner(*ads);
    frames(1);
    GameObject* strip = shown("HouseBanner");
    ASSERT_NE(strip, nullptr);
    const Rect r = UiRect::on(*strip).rect();
    EXPECT_FLOAT_EQ(r.y, 0.0f);
    EXPECT_FLOAT_EQ(r.h, 150.0f);
    EXPECT_FLOAT_EQ(r.w, 900.0f);

    DrawList list;
    app.buildDrawList(list);
    // Index of the first UI entry with that image, or -1 when there is none. A higher index is
    // drawn later and so lies on top.
    auto position = [&](const std::string& image) {
        for (size_t i = 0; i < list.ui.size(); ++i)
            if (list.ui[i].sprite.image == image) return static_cast<int>(i);
        return -1;
    };
    // Checked first because a missing panel gives -1, and any icon found would then pass the
    // comparison below.
    ASSERT_GE(position("scene/panel"), 0);
    EXPECT_GT(position("ui/icon"), position("scene/panel"))
        << "the strip draws over the scene's UI";

    banner->hide();
    frames(1);
    EXPECT_EQ(shown("HouseBanner"), nullptr);
}

TEST_F(HouseAdsTest, InterstitialCountsDownThenOffersTheCloseButtonAndTakesEveryPress) {
    auto ad = requestInterstitial(*ads);
    frames(1);
    ad->show();
    frames(1);
    ASSERT_NE(shown("HouseInterstitial"), nullptr);
    EXPECT_EQ(shown("HouseAdClose"), nullptr);
    std::vector<std::string> counts;
    // 6 * 60 frames of 1/60 s make six seconds, one more than the countdown, so the close button
    // has had time to replace it.
    for (int i = 0; i < 6 * 60; ++i) {
        if (GameObject* c = shown("HouseAdCountdownText")) {
            const std::string now = c->getComponent<Text>()->text;
            // A number stays up for about sixty frames. Keeping only changes reduces the samples
            // to one entry per number shown, so a skipped number, a return to an earlier one or a
            // final "0" would all show up.
            if (counts.empty() || counts.back() != now) counts.push_back(now);
        }
        frames(1);
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    EXPECT_EQ(shown("HouseAdCountdown"), nullptr);
    GameObject* close = shown("HouseAdClose");
    ASSERT_NE(close, nullptr);

    EXPECT_TRUE(tapAt({450, 1500})) << "a press anywhere belongs to the ad";
    EXPECT_TRUE(ads->interstitialShowing());
    // The button's centre is used because tapAt() expects the same reference coordinates that
    // rect() gives.
    EXPECT_TRUE(tapAt(UiRect::on(*close).rect().center()));
    frames(1);
    EXPECT_EQ(events.back(), "interstitial closed");
    EXPECT_EQ(shown("HouseInterstitial"), nullptr);
    // The scene's picture takes no raycasts, so this press can miss the UI only if the overlay has
    // stopped catching it.
    EXPECT_FALSE(tapAt({450, 1500})) << "with the ad gone presses reach the game again";
}

TEST_F(HouseAdsTest, OneOverlayPerAppItSurvivesSceneLoadsAndFollowsAReplacedPlatform) {
    // SetUp() has already initialized this platform; doing it again must not add a second overlay.
    ads->initialize("again");
    frames(1);
    auto overlays = [&] {
        int n = 0;
        // Looks at root objects only, so an overlay placed under another object would not be
        // counted.
        for (GameObject* o : app.rootObjects())
            n += o->name() == HouseAdOverlay::kObjectName ? 1 : 0;
        return n;
    };
    EXPECT_EQ(overlays(), 1);
    auto banner = requestBanner(*ads);
    app.loadScene(1);
    frames(2);
    EXPECT_EQ(overlays(), 1);
    EXPECT_NE(shown("HouseBanner"), nullptr);

    // A new platform takes the overlay over; the old one's banner is gone with it.
    auto next = std::make_unique<LocalAdsPlatform>(app);
    LocalAdsPlatform* fresh = next.get();
    app.setAds(std::move(next));
    frames(1);
    // The test still holds the old `banner`, so the strip goes because its platform was replaced,
    // not because the banner was dropped.
    EXPECT_EQ(shown("HouseBanner"), nullptr);
    fresh->initialize("fresh");
    auto freshBanner = requestBanner(*fresh);
    frames(2);
    EXPECT_EQ(overlays(), 1);
    EXPECT_NE(shown("HouseBanner"), nullptr);
}

}  // namespace
}  // namespace tiltaro
